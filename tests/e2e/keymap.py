#!/usr/bin/python3
"""Gives each character of TEXT that the keyboard map lacks a spare key of
its own, for as long as the X server runs.

usage: keymap.py TEXT

xdotool types a character without a key by binding it to a spare key,
pressing that and unbinding it again, for each character in turn; a program
that reads the keyboard map when it hears of a change may read it after the
next change and lose the character. With a key for each character bound
beforehand, the map stays as it is while xdotool types.
"""

import sys

from Xlib import X, display


def keysym_of(character):
    # Latin-1 keysyms are the characters' codes; beyond it, Unicode keysyms.
    code = ord(character)
    return code if code < 0x100 else 0x01000000 + code


def main():
    conn = display.Display()
    first = conn.display.info.min_keycode
    count = conn.display.info.max_keycode - first + 1
    mapping = conn.get_keyboard_mapping(first, count)
    present = {keysym for keysyms in mapping for keysym in keysyms}
    spare = [first + i for i, keysyms in enumerate(mapping) if not any(keysyms)]
    missing = []
    for character in sys.argv[1]:
        keysym = keysym_of(character)
        if keysym not in present and keysym not in missing:
            missing.append(keysym)
    if len(missing) > len(spare):
        sys.exit("keymap.py: {} characters lack a key, and only {} keys are spare".format(
            len(missing), len(spare)))
    width = len(mapping[0])
    for keycode, keysym in zip(spare, missing):
        # Shifted or not, the key gives the character.
        conn.change_keyboard_mapping(keycode, [[keysym] * min(width, 2) + [X.NoSymbol] * (width - 2)])
    conn.sync()
    return 0


if __name__ == "__main__":
    sys.exit(main())
