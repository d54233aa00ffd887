#!/bin/bash
# Nothing ends the program unasked: a window closed from outside while the
# program waits in its menu, its colour dialog or a box; a file-size limit
# on the file that standard error goes to; a megabyte pasted on one line;
# and no session bus, which must leave no process of its own behind. A
# start that cannot show the clock (a dead Wayland socket with no X server,
# a platform that cannot start, no wall-clock timer) ends with one line
# that names the cause and status 1, leaving no socket nor lock file.
# usage: robustness.sh PATH/TO/tesvorclock
source "$(dirname "$0")/lib.sh"


# close_from_outside TITLE: as a taskbar, a pager or a logout closes it.
close_from_outside() { wmctrl -c "$1" -F; }

# The clock closed while its menu is open: the menu goes with it, and the
# program ends with status 0, or runs on while a reminder is armed, which
# then fires.
case_close_during_the_menu() {
    CASE=close-during-the-menu
    open_clock '4210752,255\r\n' || return
    right_click_display "$CLOCK" || { stop_clock; return; }
    close_from_outside TesvorClock
    await "the clock window closed" no_window TesvorClock
    wait_for_exit
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
    stop_clock

    CASE=close-during-the-menu-armed
    wait_early_in_minute || return
    open_clock '4210752,255\r\n' || return
    arm_reminder "$(date -d '+1 min' +%H:%M)" "Still here" || { stop_clock; return; }
    right_click_display "$CLOCK" || { stop_clock; return; }
    close_from_outside TesvorClock
    await "the clock window closed" no_window TesvorClock
    reminder_ends_the_program
}

# While the colour dialog or a warning box is open, the close takes effect
# once it is gone.
case_close_during_a_dialog_or_box() {
    CASE=close-during-the-colour-dialog
    open_clock '4210752,255\r\n' || return
    click "$CLOCK" 130 48 || { stop_clock; return; }
    await "a colour dialog" has_window "Select Color" || { stop_clock; return; }
    close_from_outside TesvorClock
    focus_window "Select Color" && xdotool key Escape
    await "the clock window closed after the dialog" no_window TesvorClock
    wait_for_exit
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
    stop_clock

    CASE=close-during-a-warning
    open_clock '4210752,255\r\n' || return
    open_from_menu e " Tesvor" 1 || { stop_clock; return; }
    click "$(window " Tesvor")" 68 148 || { stop_clock; return; }
    await "the warning" has_window "You must Set the Timer !!" || { stop_clock; return; }
    close_from_outside TesvorClock
    focus_window "You must Set the Timer !!" && xdotool key Return
    await "the clock window closed after the warning" no_window TesvorClock
    has_window " Tesvor" >/dev/null || fail "the reminder window went too"
    close_from_outside " Tesvor"
    wait_for_exit
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
    stop_clock
}

# Standard error on a file that may not grow, as display managers give it:
# the start warns of the missing runtime folder, a failed save reports
# itself; neither ends the program.
case_file_size_limit() {
    CASE=file-size-limit
    DIR="$WORK/$CASE"
    mkdir -p "$DIR"
    cp "$PROGRAM" "$DIR/tesvorclock"
    printf '4210752,255\r\n' >"$DIR/pref.ini"
    : >"$DIR/stderr"
    pointer_aside
    (cd / && exec env XDG_RUNTIME_DIR= prlimit --fsize=0 "$DIR/tesvorclock" 2>>"$DIR/stderr") &
    PID=$!
    await "the clock window" has_window TesvorClock || { stop_clock; return; }
    CLOCK=$(window TesvorClock)
    wait_painted "$CLOCK" "a paint of the clock window" || { stop_clock; return; }
    click "$CLOCK" 130 48 || { stop_clock; return; }
    await "a colour dialog" has_window "Select Color" || { stop_clock; return; }
    focus_window "Select Color" && xdotool key Escape
    await "the failed save's error box" has_window "TesvorClock error" || { stop_clock; return; }
    focus_window "TesvorClock error" && xdotool key Return
    await "the error box dismissed" no_window "TesvorClock error"
    kill -0 "$PID" 2>/dev/null || fail "the program ended: status $(wait "$PID"; echo $?)"
    display_snapshot "$CLOCK" "$WORK/ticking.ppm"
    wait_display_changed "$CLOCK" "$WORK/ticking.ppm" "the clock ticking on"
    stop_clock
}

# A megabyte on one line, pasted into the message: the clock ticks on.
case_megabyte_on_one_line() {
    CASE=megabyte-on-one-line
    open_clock '4210752,255\r\n' || return
    open_from_menu e " Tesvor" 1 || { stop_clock; return; }
    head -c 1048576 /dev/zero | tr '\0' 'x' | xclip -selection clipboard -loops 1 &
    local clip=$!
    click "$(window " Tesvor")" 200 100 || { stop_clock; return; }
    xdotool key ctrl+v
    display_snapshot "$CLOCK" "$WORK/before-paste.ppm"
    wait_display_changed "$CLOCK" "$WORK/before-paste.ppm" "the clock ticking after the paste"
    display_snapshot "$CLOCK" "$WORK/after-paste.ppm"
    wait_display_changed "$CLOCK" "$WORK/after-paste.ppm" "the clock ticking on"
    kill "$clip" 2>/dev/null
    stop_clock
}

# The session buses launched for this script's display: scripts that run
# side by side start buses of their own, for their own displays.
autolaunched() {
    local pid count=0
    for pid in $(pgrep -f 'dbus-launch --autolaunch|dbus-daemon.*--fork'); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && count=$((count + 1))
    done
    echo "$count"
}

# No session bus: none is launched, and none is left behind.
case_no_session_bus() {
    CASE=no-session-bus
    local before
    before=$(autolaunched)
    DBUS_SESSION_BUS_ADDRESS= open_clock '4210752,255\r\n' || return
    stop_clock
    [ "$(autolaunched)" -le "$before" ] || fail "a session bus was launched and left: $(pgrep -a dbus)"
}

# A socket left by a compositor that ended: there, but nobody listens.
dead_socket() {
    python3 -c 'import socket, sys; s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.close()' "$1"
}

# nothing_left_in RUNTIME: no socket nor lock of the program's is left in
# the runtime folder, only the dead socket put there.
nothing_left_in() {
    local left
    left=$(ls -A "$1" | grep -vx wayland-dead)
    [ -z "$left" ] || fail "left in the runtime folder: $left"
}

# start_fails WHAT EXPECTED ENV...: the program started with env's arguments
# (-u VAR first, then VAR=value) ends at once with status 1 and one line on
# standard error that holds EXPECTED, and leaves its runtime folder empty.
start_fails() {
    local what=$1 expected=$2
    shift 2
    CASE="start-fails: $what"
    DIR="$WORK/start-fails"
    mkdir -p "$DIR"
    cp "$PROGRAM" "$DIR/tesvorclock"
    printf '4210752,255\r\n' >"$DIR/pref.ini"
    local runtime="$WORK/start-fails-runtime"
    rm -rf "$runtime" && mkdir -m 700 "$runtime"
    dead_socket "$runtime/wayland-dead"
    (cd / && exec env -u QT_QPA_PLATFORM "$@" XDG_RUNTIME_DIR="$runtime" "$DIR/tesvorclock" 2>"$DIR/stderr") &
    PID=$!
    wait_for_exit
    [ "$EXIT_STATUS" = 1 ] || { fail "exit status $EXIT_STATUS, said: $(cat "$DIR/stderr")"; stop_clock; }
    [ "$(wc -l <"$DIR/stderr")" = 1 ] && grep -qF -- "$expected" "$DIR/stderr" \
        || fail "expected one line with '$expected', got: $(cat "$DIR/stderr")"
    nothing_left_in "$runtime"
}

case_start_failures() {
    start_fails "dead Wayland socket, no X" \
        "tesvorclock: cannot connect to the Wayland display \"$WORK/start-fails-runtime/wayland-dead\" (WAYLAND_DISPLAY)" \
        -u DISPLAY WAYLAND_DISPLAY=wayland-dead
    start_fails "dead Wayland socket, X not answering" \
        "tesvorclock: neither the X display \":4711\" (DISPLAY) nor the Wayland display" \
        DISPLAY=:4711 WAYLAND_DISPLAY=wayland-dead
    start_fails "Wayland chosen, its socket dead" \
        "tesvorclock: Qt's platform \"wayland\" could not start: " \
        -u DISPLAY WAYLAND_DISPLAY=wayland-dead QT_QPA_PLATFORM=wayland
    [ -f "${TESVOR_NO_TIMERFD:-}" ] || { fail "no library to take the timer away: '${TESVOR_NO_TIMERFD:-}'"; return; }
    # A sanitized program wants its runtime first; the preload comes before it.
    start_fails "no wall-clock timer" "tesvorclock: Cannot start the clock's timer: " \
        LD_PRELOAD="$TESVOR_NO_TIMERFD" ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" QT_QPA_PLATFORM=xcb
}

# A dead Wayland socket where the X server answers: the clock comes on X.
case_dead_wayland_socket_with_x() {
    CASE=dead-wayland-socket-with-x
    local runtime="$WORK/dead-wayland-runtime"
    mkdir -m 700 "$runtime"
    dead_socket "$runtime/wayland-dead"
    QT_QPA_PLATFORM= XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-dead open_clock '4210752,255\r\n' || return
    close_from_outside TesvorClock
    wait_for_exit
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS, said: $(cat "$DIR/stderr")"
    nothing_left_in "$runtime"
}

start_openbox
case_start_failures
case_dead_wayland_socket_with_x
case_close_during_the_menu
case_close_during_a_dialog_or_box
case_file_size_limit
case_megabyte_on_one_line
case_no_session_bus
finish
