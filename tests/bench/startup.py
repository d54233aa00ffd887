#!/usr/bin/python3
"""Times a program's start from X events, as a user would see it.

usage: startup.py TITLE COLOUR X Y W H -- COMMAND [ARGUMENT...]

Starts the command and prints one line, in milliseconds after the exec:
"MAPPED FIRST_FRAME SHOWN", where MAPPED is when the window titled TITLE
became viewable on screen (the X server tells its visibility, once the
window manager has mapped it in its frame), FIRST_FRAME when the server applied
the program's first paint of it, and SHOWN when the area X Y W H of the
window first held a pixel of COLOUR (#RRGGBB): the time or the date on its
display. The program is left running; its process id ends the line.

Every new top-level window gets a DAMAGE object and is watched for its own
map as it is created, before the program can map or paint it, so no map
and no paint is missed.
"""

import os
import select
import subprocess
import sys
import time

from Xlib import X, Xatom, display
from Xlib.ext import damage

TIMEOUT = 30.0  # s


def title_of(conn, window):
    try:
        for atom in (conn.intern_atom("_NET_WM_NAME"), Xatom.WM_NAME):
            prop = window.get_full_property(atom, X.AnyPropertyType)
            if prop and prop.value:
                value = prop.value
                return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)
    except Exception:  # the window went away
        pass
    return None


def shows_colour(window, area, colour):
    x, y, w, h = area
    try:
        # Within the window: an area that reaches past it reads nothing.
        size = window.get_geometry()
        w, h = min(w, size.width - x), min(h, size.height - y)
        image = window.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
    except Exception:
        return False
    data = image.data
    want = bytes((colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF))
    return any(data[i:i + 3] == want for i in range(0, len(data), 4))


def main():
    separator = sys.argv.index("--")
    title, colour = sys.argv[1], int(sys.argv[2].lstrip("#"), 16)
    area = tuple(int(v) for v in sys.argv[3:7])
    command = sys.argv[separator + 1:]

    conn = display.Display()
    # Windows that come and go at start (Qt's helpers) may be gone by the
    # time they are asked about: nothing to report.
    conn.set_error_handler(lambda *args: None)
    conn.damage_query_version()
    root = conn.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    conn.sync()

    started = time.time()
    program = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    watched = {}  # window id -> damage handle
    ours = None
    mapped = first_frame = shown = None
    deadline = started + TIMEOUT
    while shown is None and time.time() < deadline:
        if not conn.pending_events():
            select.select([conn], [], [], max(0.0, deadline - time.time()))
        while conn.pending_events():
            event = conn.next_event()
            now = time.time()
            if event.type == X.CreateNotify and event.parent == root:
                watched[event.window.id] = event.window.damage_create(damage.DamageReportNonEmpty)
                # Told when it becomes viewable, wherever a window manager
                # puts it meanwhile. Not by Expose: a child window that
                # covers it all (xclock's) takes its exposures.
                event.window.change_attributes(event_mask=X.VisibilityChangeMask)
            elif event.type == X.VisibilityNotify and ours is None:
                if title_of(conn, event.window) == title:
                    ours, mapped = event.window, now
                    if ours.id not in watched:
                        watched[ours.id] = ours.damage_create(damage.DamageReportNonEmpty)
            elif event.type == conn.extension_event.DamageNotify:
                conn.damage_subtract(event.damage, X.NONE, X.NONE)
                if ours is not None and event.drawable.id == ours.id:
                    if first_frame is None:
                        first_frame = now
                    if shows_colour(ours, area, colour):
                        shown = now
        conn.flush()
    if shown is None:
        sys.exit(f"startup.py: {title} did not show {sys.argv[2]} within {TIMEOUT:.0f} s")
    ms = lambda moment: f"{1000 * (moment - started):.1f}"
    print(ms(mapped), ms(first_frame if first_frame else mapped), ms(shown), program.pid, flush=True)


if __name__ == "__main__":
    main()
