#!/bin/bash
# What a screen reader finds in each window of the real program, read over
# a private AT-SPI bus: tests/e2e/accessible_tree.py prints the trees and
# fails on what cannot be spoken.
# usage: accessibility.sh PATH/TO/tesvorclock

# A session bus of its own, so that runs never meet another desktop's; it
# starts the accessibility bus and its registry on demand, in folders of
# this run.
if [ -z "${TESVOR_PRIVATE_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "FAIL  dbus-run-session is missing"; exit 1; }
    private_home=$(mktemp -d)
    private_runtime=$(mktemp -d)
    TESVOR_PRIVATE_BUS=1 HOME=$private_home XDG_RUNTIME_DIR=$private_runtime dbus-run-session -- bash "$0" "$@"
    status=$?
    rm -rf "$private_home" "$private_runtime"
    exit $status
fi
source "$(dirname "$0")/lib.sh"

A11Y=""

a11y_bus_address() {
    dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress
}

registry_answers() {
    dbus-send --bus="$A11Y" --print-reply --dest=org.a11y.atspi.Registry \
        /org/a11y/atspi/accessible/root org.freedesktop.DBus.Properties.Get \
        string:org.a11y.atspi.Accessible string:ChildCount
}

# Asking for them starts the accessibility bus and its registry; without
# them the check could not see anything, so the test ends here.
start_accessibility_bus() {
    wait_for "$BOUND" a11y_bus_address \
        || { echo "FAIL  the accessibility bus did not start within $BOUND s (at-spi2-core): $SEEN"; exit 1; }
    A11Y=$(a11y_bus_address | tr -d ' ')
    wait_for "$BOUND" registry_answers \
        || { echo "FAIL  the AT-SPI registry did not start on $A11Y within $BOUND s: $SEEN"; exit 1; }
}

case_every_window_speaks() {
    CASE=accessible-trees
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 open_clock '4210752,255\r\n' || return
    open_from_menu e " Tesvor" 1
    open_from_menu h " Help " 1
    open_from_menu a " About TesvorClock ..." 1
    "$(dirname "$0")/accessible_tree.py" tesvorclock TesvorClock " Tesvor" " Help " " About TesvorClock ..." \
        || fail "the accessible trees above"
    stop_clock
}

start_accessibility_bus
start_openbox
case_every_window_speaks
finish
