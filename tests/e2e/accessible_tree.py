#!/usr/bin/python3
"""Prints the accessible tree of each window of a running program, as a screen
reader reads it over AT-SPI, and fails on what it cannot speak: a window that
is no frame or dialog named by its title, a control the user can reach
without a name, or a control never shown that still claims to be showing or
focusable.

usage: accessible_tree.py APPLICATION TITLE...
"""
import sys
import time

import pyatspi

WINDOW_ROLES = {pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG}
# Parts of a control, such as the viewport of a text box, that a screen
# reader passes over.
PLAIN_CONTAINERS = {pyatspi.ROLE_FILLER}
SHOWN_STATES = [("active", pyatspi.STATE_ACTIVE), ("focused", pyatspi.STATE_FOCUSED),
                ("focusable", pyatspi.STATE_FOCUSABLE), ("showing", pyatspi.STATE_SHOWING),
                ("visible", pyatspi.STATE_VISIBLE)]


def state_names(accessible):
    states = accessible.getState()
    names = [name for name, state in SHOWN_STATES if states.contains(state)]
    if not states.contains(pyatspi.STATE_ENABLED):
        names.append("disabled")
    return names


def find_application(name, deadline):
    """The application, or None and the names of those that are there."""
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        names = []
        for application in desktop:
            if application is not None and application.name == name:
                return application, names
            names.append(application.name if application is not None else None)
        if time.monotonic() >= deadline:
            return None, names
        time.sleep(0.2)


def find_windows(application, titles, deadline):
    while True:
        windows = {window.name: window for window in application if window is not None}
        if all(title in windows for title in titles) or time.monotonic() >= deadline:
            return windows
        time.sleep(0.2)


def walk(accessible, depth, faults):
    states = state_names(accessible)
    description = accessible.description
    line = '{}{} "{}" [{}]'.format("  " * depth, accessible.getRoleName(), accessible.name, ", ".join(states))
    if description:
        line += ' (description "{}")'.format(description)
    print(line)
    reachable = "showing" in states or "focusable" in states
    if reachable and "visible" not in states:
        faults.append('never shown, yet exposed as showing or focusable: {} "{}"'.format(
            accessible.getRoleName(), accessible.name))
    elif reachable and not accessible.name.strip() and accessible.getRole() not in PLAIN_CONTAINERS:
        faults.append("reachable without a name: {} under {}".format(
            accessible.getRoleName(), accessible.parent.getRoleName()))
    for child in accessible:
        walk(child, depth + 1, faults)


def main():
    application_name, titles = sys.argv[1], sys.argv[2:]
    # Far longer than the bus takes, even on a busy machine.
    bound = 30
    deadline = time.monotonic() + bound
    application, present = find_application(application_name, deadline)
    if application is None:
        print("FAIL  the application '{}' never came on the accessibility bus within {} s; "
              "last seen: {}".format(application_name, bound, present))
        return 1
    windows = find_windows(application, titles, deadline)
    faults = []
    for title in titles:
        window = windows.get(title)
        if window is None:
            faults.append('the window "{}" never came within {} s; last seen: {}'.format(
                title, bound, sorted(windows)))
            continue
        if window.getRole() not in WINDOW_ROLES:
            faults.append('window "{}" is a {}, no frame or dialog'.format(title, window.getRoleName()))
        walk(window, 0, faults)
        print()
    for fault in faults:
        print("FAIL  " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
