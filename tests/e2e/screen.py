#!/usr/bin/python3
"""Reads what a window shows, from outside its program, and waits for what
it shows: each reading is one GetImage request, which never grabs the X
server, so the program keeps painting while it is watched.

usage:
  screen.py pixel WINDOW X Y
      prints the colour of one pixel as #RRGGBB
  screen.py save WINDOW FILE [X Y W H]
      writes the window, or the rectangle of it, as a PPM picture; WINDOW
      may be "root", the whole screen
  screen.py pointer-at WINDOW X Y
      whether the pointer is at X,Y of the window, over the window itself
      and not over another one in front of it
  screen.py painted WINDOW SECONDS [--ignore X Y W H]
      asks the window to show itself again, as the X server does when it is
      uncovered, and waits until the program has painted it: the X DAMAGE
      extension reports that paint. Paints that lie wholly inside the
      rectangle after --ignore, a part that repaints by itself, do not count
  screen.py find WINDOW #RRGGBB
      prints the bounding box of the pixels of the colour, as X Y W H, or
      exits with status 1 when there is none
  screen.py wait WINDOW SECONDS [--region X Y W H] CONDITION...
      reads the window (or the rectangle) until every condition holds:
        --color #RRGGBB    every pixel has the colour
        --contains #RRGGBB some pixel has the colour
        --differs FILE     the picture differs from the saved one
        --steady SECONDS   the picture stayed the same for that long
WINDOW is an X window id, decimal or 0x hexadecimal. A wait that runs out
of time says what it saw last and exits with status 1; a window that cannot
be read, status 2.
"""

import select
import sys
import time

from Xlib import X, display, error
from Xlib.ext import damage
from Xlib.protocol import event

# How often a wait reads the window again.
INTERVAL = 0.1


class Picture:
    """Pixels as rows of RGB bytes."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def color_at(self, x, y):
        i = 3 * (y * self.width + x)
        return "#{:02X}{:02X}{:02X}".format(*self.rgb[i:i + 3])

    def colors(self):
        """The colours with their counts, the most frequent first."""
        counts = {}
        for i in range(0, len(self.rgb), 3):
            key = bytes(self.rgb[i:i + 3])
            counts[key] = counts.get(key, 0) + 1
        return [("#{:02X}{:02X}{:02X}".format(*key), n)
                for key, n in sorted(counts.items(), key=lambda item: -item[1])]

    def describe(self):
        if self.width == self.height == 1:
            return "the pixel is " + self.color_at(0, 0)
        shown = ", ".join("{} x{}".format(color, n) for color, n in self.colors()[:6])
        return "{} x {} pixels: {}".format(self.width, self.height, shown)

    def to_ppm(self):
        return b"P6\n%d %d\n255\n" % (self.width, self.height) + bytes(self.rgb)

    @staticmethod
    def from_ppm(data):
        # The pictures this file writes: no comments, one blank between fields.
        magic, width, height, maximum, rgb = data.split(maxsplit=4)
        if magic != b"P6" or maximum != b"255":
            raise ValueError("not a picture saved by screen.py")
        return Picture(int(width), int(height), rgb)


class Unreadable(Exception):
    pass


def window_of(conn, text):
    if text == "root":
        return conn.screen().root
    return conn.create_resource_object("window", int(text, 0))


def pointer_at(conn, window, x, y):
    """Whether the pointer is at x,y of the window, with nothing in front."""
    try:
        where = window.query_pointer()
    except error.XError as fault:
        print("window 0x{:x} cannot be read: {}".format(window.id, type(fault).__name__))
        return 2
    # Down from the root, the windows the pointer is in, the frontmost at each level.
    inside, current = [], conn.screen().root
    while current:
        inside.append(current.id)
        current = current.query_pointer().child
    if window.id not in inside:
        print("the pointer is at {},{} of the screen, over window 0x{:x}, not 0x{:x}".format(
            where.root_x, where.root_y, inside[-1], window.id))
        return 1
    if (where.win_x, where.win_y) != (x, y):
        print("the pointer is at {},{} of window 0x{:x}".format(where.win_x, where.win_y, window.id))
        return 1
    return 0


def read(conn, window, region=None):
    """The window's pixels, or those of the rectangle X Y W H of it."""
    try:
        if region is None:
            geometry = window.get_geometry()
            region = (0, 0, geometry.width, geometry.height)
        x, y, width, height = region
        image = window.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
    except error.XError as fault:
        # BadMatch: unmapped, or partly off the screen; BadWindow: gone.
        raise Unreadable("window 0x{:x} cannot be read: {}".format(window.id, type(fault).__name__))
    data = image.data
    if len(data) != 4 * width * height:
        raise Unreadable("window 0x{:x} is not a 24-bit true-colour window".format(window.id))
    # 32 bits a pixel, blue, green, red and an unused byte.
    rgb = bytearray(3 * width * height)
    rgb[0::3] = data[2::4]
    rgb[1::3] = data[1::4]
    rgb[2::3] = data[0::4]
    return Picture(width, height, rgb)


def parse_wait(arguments):
    region, conditions = None, []
    i = 0
    while i < len(arguments):
        option = arguments[i]
        if option == "--region":
            region = tuple(int(value) for value in arguments[i + 1:i + 5])
            i += 5
            continue
        value = arguments[i + 1]
        if option in ("--color", "--contains"):
            conditions.append((option, value.upper()))
        elif option == "--differs":
            with open(value, "rb") as saved:
                conditions.append((option, Picture.from_ppm(saved.read())))
        elif option == "--steady":
            conditions.append((option, float(value)))
        else:
            raise SystemExit("screen.py: unknown condition " + option)
        i += 2
    return region, conditions


def wait(conn, window, seconds, arguments):
    region, conditions = parse_wait(arguments)
    deadline = time.monotonic() + seconds
    last, steady_since, seen = None, None, "nothing"
    while True:
        try:
            picture = read(conn, window, region)
        except Unreadable as fault:
            picture, seen = None, str(fault)
        now = time.monotonic()
        if picture is not None:
            if last is None or picture.rgb != last.rgb:
                steady_since = now
            last = picture
            unmet = [why for why in (unmet_condition(picture, condition, now - steady_since)
                                     for condition in conditions) if why]
            if not unmet:
                return 0
            seen = "{}; {}".format(picture.describe(), ", ".join(unmet))
        if now >= deadline:
            print("last seen: " + seen)
            return 1
        time.sleep(INTERVAL)


def unmet_condition(picture, condition, steady_for):
    """Why the condition does not hold of the picture, or None when it does."""
    option, value = condition
    if option == "--color":
        others = [color for color, _ in picture.colors() if color != value]
        return "not all {}".format(value) if others else None
    if option == "--contains":
        present = any(color == value for color, _ in picture.colors())
        return None if present else "no {}".format(value)
    if option == "--differs":
        return "the same as the saved picture" if picture.rgb == value.rgb else None
    if option == "--steady":
        return None if steady_for >= value else "changed {:.1f} s ago".format(steady_for)
    return "unknown condition"


def inside(area, rectangle):
    x, y, width, height = rectangle
    return (area.x >= x and area.y >= y and area.x + area.width <= x + width
            and area.y + area.height <= y + height)


def painted(conn, window, seconds, ignore=None):
    """Waits until the program paints the window again after an Expose.

    A program paints in answer to the Expose after the events it got before
    it, so the paint also shows that it has handled them."""
    if not conn.has_extension("DAMAGE"):
        print("the X server has no DAMAGE extension")
        return 2
    conn.damage_query_version()
    try:
        attributes = window.get_attributes()
        geometry = window.get_geometry()
    except error.XError as fault:
        print("window 0x{:x} cannot be read: {}".format(window.id, type(fault).__name__))
        return 2
    if attributes.map_state != X.IsViewable:
        print("window 0x{:x} is not viewable".format(window.id))
        return 1
    # Each paint reported with its rectangle.
    handle = window.damage_create(damage.DamageReportRawRectangles)
    conn.sync()
    # What it showed before this watch began does not count.
    while conn.pending_events():
        conn.next_event()
    # With an empty event mask the event goes to the program that made the window.
    window.send_event(event.Expose(window=window, x=0, y=0, width=geometry.width,
                                   height=geometry.height, count=0), event_mask=0)
    conn.flush()
    deadline = time.monotonic() + seconds
    ignored = 0
    while True:
        while conn.pending_events():
            notice = conn.next_event()
            if getattr(notice, "damage", None) != handle:
                continue
            if ignore and inside(notice.area, ignore):
                ignored += 1
                continue
            return 0
        left = deadline - time.monotonic()
        if left <= 0:
            state = window.get_attributes().map_state
            print("no paint but {} inside {}; the window is {}".format(
                ignored, ignore, {X.IsViewable: "viewable", X.IsUnviewable: "unviewable",
                                  X.IsUnmapped: "unmapped"}[state]))
            return 1
        select.select([conn], [], [], left)


def find(picture, color):
    """Prints where the colour is, as the box around all its pixels."""
    xs, ys = [], []
    for y in range(picture.height):
        for x in range(picture.width):
            if picture.color_at(x, y) == color.upper():
                xs.append(x)
                ys.append(y)
    if not xs:
        print(f"no pixel of {color}; {picture.describe()}")
        return 1
    print(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
    return 0


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    command, arguments = sys.argv[1], sys.argv[3:]
    conn = display.Display()
    window = window_of(conn, sys.argv[2])
    try:
        if command == "pixel":
            x, y = (int(value) for value in arguments)
            print(read(conn, window, (x, y, 1, 1)).color_at(0, 0))
            return 0
        if command == "save":
            region = tuple(int(value) for value in arguments[1:5]) if len(arguments) > 1 else None
            picture = read(conn, window, region)
            with open(arguments[0], "wb") as out:
                out.write(picture.to_ppm())
            return 0
        if command == "pointer-at":
            x, y = (int(value) for value in arguments)
            return pointer_at(conn, window, x, y)
        if command == "painted":
            ignore = None
            if arguments[1:2] == ["--ignore"]:
                ignore = tuple(int(value) for value in arguments[2:6])
            return painted(conn, window, float(arguments[0]), ignore)
        if command == "find":
            return find(read(conn, window), arguments[0])
        if command == "wait":
            return wait(conn, window, float(arguments[0]), arguments[1:])
    except Unreadable as fault:
        print(fault)
        return 2
    raise SystemExit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
