#!/bin/bash
# Nothing ends the program unasked: a window closed from outside while the
# program waits in its menu, its colour dialog or a box; a file-size limit
# on the file that standard error goes to; a megabyte pasted on one line;
# and no session bus, which must leave no process of its own behind.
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

autolaunched() { pgrep -c -f 'dbus-launch --autolaunch|dbus-daemon.*--fork' || true; }

# No session bus: none is launched, and none is left behind.
case_no_session_bus() {
    CASE=no-session-bus
    local before
    before=$(autolaunched)
    DBUS_SESSION_BUS_ADDRESS= open_clock '4210752,255\r\n' || return
    stop_clock
    [ "$(autolaunched)" -le "$before" ] || fail "a session bus was launched and left: $(pgrep -a dbus)"
}

start_openbox
case_close_during_the_menu
case_close_during_a_dialog_or_box
case_file_size_limit
case_megabyte_on_one_line
case_no_session_bus
finish
