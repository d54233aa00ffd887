#!/usr/bin/python3
"""Records when the X server applies each repaint of the given windows.

usage: repaints.py SECONDS NAME=WINDOW_ID...

Watches every window through the DAMAGE extension, from outside the
programs, and prints one line per repaint: the name and the wall-clock time
in seconds since the epoch at which the first damage of that repaint
arrived. Damage that follows within a few milliseconds belongs to the same
repaint.
"""

import select
import sys
import time

from Xlib import X, display
from Xlib.ext import damage

SAME_REPAINT = 0.05  # s


def watched_windows(conn, window_id):
    """The window and all its inferiors: a toolkit may draw into any of them."""
    window = conn.create_resource_object("window", window_id)
    windows = [window]
    for child in window.query_tree().children:
        windows += watched_windows(conn, child.id)
    return windows


def main():
    seconds = float(sys.argv[1])
    conn = display.Display()
    if not conn.has_extension("DAMAGE"):
        sys.exit("repaints.py: the X server has no DAMAGE extension")
    conn.damage_query_version()
    names = {}
    for argument in sys.argv[2:]:
        name, window_id = argument.split("=")
        for window in watched_windows(conn, int(window_id, 0)):
            handle = window.damage_create(damage.DamageReportNonEmpty)
            names[handle] = name
    # A new damage object reports what the window already shows: drop that.
    conn.sync()
    while conn.pending_events():
        conn.next_event()
    for handle in names:
        conn.damage_subtract(handle, X.NONE, X.NONE)
    conn.flush()

    last = {}
    end = time.time() + seconds
    while time.time() < end:
        if not conn.pending_events():
            select.select([conn], [], [], max(0.0, end - time.time()))
        while conn.pending_events():
            event = conn.next_event()
            now = time.time()
            name = names.get(getattr(event, "damage", None))
            if name is None:
                continue
            # Ask for the next damage to be reported again.
            conn.damage_subtract(event.damage, X.NONE, X.NONE)
            if now - last.get(name, 0.0) > SAME_REPAINT:
                print(f"{name} {now:.6f}", flush=True)
            last[name] = now
        conn.flush()


if __name__ == "__main__":
    main()
