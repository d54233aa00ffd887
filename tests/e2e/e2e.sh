#!/bin/bash
# End-to-end cases of the clock, the colour commands, the menu's windows and
# the reminder, under openbox or the window manager that
# TESVOR_WINDOW_MANAGER names.
# usage: e2e.sh PATH/TO/tesvorclock
source "$(dirname "$0")/lib.sh"

case_start_up() {
    CASE=start-up
    open_clock '65280,16711680\r\n' || return
    read -r x y w h <<<"$(client_geometry "$CLOCK")"
    [ "$w x $h" = "161 x 62" ] || fail "client area $w x $h"
    sleep 1.5
    [ "$(pixel "$CLOCK" 12 12)" = "#00FF00" ] || fail "display background $(pixel "$CLOCK" 12 12)"
    display_has_color "$CLOCK" '#0000FF' || fail "no blue digits"
    stop_clock
}

case_bad_preferences() {
    local name=$1 content=$2 reason=$3
    CASE=$name
    start_clock "$content"
    wait_for 30 has_window "TesvorClock error" || { fail "no error box"; stop_clock; return; }
    has_window TesvorClock && fail "the clock window was shown"
    grep -q "$DIR/pref.ini" "$DIR/stderr" || fail "the message does not name the file: $(cat "$DIR/stderr")"
    grep -q "$reason" "$DIR/stderr" || fail "the message does not say '$reason'"
    xdotool windowactivate --sync "$(window "TesvorClock error")" key Return
    wait_for_exit 10
    [ "$EXIT_STATUS" != running ] && [ "$EXIT_STATUS" -ne 0 ] || fail "exit status $EXIT_STATUS"
    stop_clock
}

case_menu_and_single_windows() {
    CASE=menu
    open_clock '4210752,255\r\n' || return
    for round in 1 2; do
        open_from_menu h " Help " "$round"
        open_from_menu a " About TesvorClock ..." "$round"
        open_from_menu e " Tesvor" "$round"
    done
    for title in " Help " " About TesvorClock ..." " Tesvor"; do
        [ "$(window_count "$title")" -eq 1 ] || fail "$(window_count "$title") windows titled '$title'"
    done
    read -r x y w h <<<"$(client_geometry "$(window " About TesvorClock ...")")"
    [ "$x $y $w $h" = "156 129 181 65" ] || fail "About window at $x $y, $w x $h"
    in_taskbar " Help " || fail "the Help window is kept out of the taskbar"
    in_taskbar TesvorClock || fail "the clock window is kept out of the taskbar"
    in_taskbar " About TesvorClock ..." && fail "the About window is in the taskbar"
    in_taskbar " Tesvor" && fail "the reminder window is in the taskbar"
    for title in TesvorClock " Help " " About TesvorClock ..." " Tesvor"; do
        offers_no_minimise_or_resize "$title" || fail "'$title' can be minimised or resized"
    done
    read -r x y w h <<<"$(client_geometry "$(window " Help ")")"
    [ "$w x $h" = "327 x 207" ] || fail "Help window $w x $h"
    read -r x y w h <<<"$(client_geometry "$(window " Tesvor")")"
    [ "$w x $h" = "297 x 171" ] || fail "reminder window $w x $h"

    # Closed and chosen again, the About window opens at its place again.
    wmctrl -c " About TesvorClock ..." -F
    wait_for 5 no_window " About TesvorClock ..." || fail "About window did not close"
    open_from_menu a " About TesvorClock ..." "after closing it"
    read -r x y w h <<<"$(client_geometry "$(window " About TesvorClock ...")")"
    [ "$x $y" = "156 129" ] || fail "reopened About window at $x $y"

    # Left clicks on the display open nothing.
    xdotool mousemove --window "$CLOCK" 80 20 click 1
    sleep 0.5
    menu_open && fail "a left click opened a menu"
    stop_clock
}

# Whether the window manager offers neither maximising nor resizing for the
# window, nor minimising or full screen, which openbox offers to every
# window whatever it asks for.
offers_no_minimise_or_resize() {
    local offered=(MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE)
    [ "$WINDOW_MANAGER" = openbox ] || offered+=(MINIMIZE FULLSCREEN)
    local actions action
    actions=$(xprop -id "$(window "$1")" _NET_WM_ALLOWED_ACTIONS)
    for action in "${offered[@]}"; do
        grep -qw "_NET_WM_ACTION_$action" <<<"$actions" && return 1
    done
    return 0
}

case_mode_button() {
    CASE=mode-button
    open_clock '4210752,255\r\n' || return
    sleep 1.2
    xdotool mousemove --window "$CLOCK" 80 48 click 1
    sleep 0.3
    display_snapshot "$CLOCK" "$WORK/date1.png"
    sleep 1.5
    display_snapshot "$CLOCK" "$WORK/date2.png"
    cmp -s "$WORK/date1.png" "$WORK/date2.png" || fail "the display changed in date mode"
    xdotool mousemove --window "$CLOCK" 80 48 click 1
    sleep 0.3
    display_snapshot "$CLOCK" "$WORK/time1.png"
    cmp -s "$WORK/date1.png" "$WORK/time1.png" && fail "the mode button did not switch back to the time"
    sleep 1.5
    display_snapshot "$CLOCK" "$WORK/time2.png"
    cmp -s "$WORK/time1.png" "$WORK/time2.png" && fail "the time stood still"
    stop_clock
}

# choose_color BUTTON_X ANSWER: opens a colour dialog and answers it with
# the function named.
choose_color() {
    xdotool mousemove --window "$1" "$2" 48 click 1
    wait_for 10 has_window "Select Color" || { fail "no colour dialog"; return 1; }
    xdotool windowactivate --sync "$(window "Select Color")"
    sleep 0.3
    "$3"
    wait_for 5 no_window "Select Color" || fail "the colour dialog stayed open"
    sleep 0.5
}

type_green() {
    xdotool key alt+h
    xdotool key ctrl+a
    xdotool type '#00ff00'
    xdotool key Return
}

press_escape() { xdotool key Escape; }

case_color_commands() {
    CASE=colour-commands
    open_clock '4210752,255,old\r\n' || return
    choose_color "$CLOCK" 130 type_green
    [ "$(od -An -c "$DIR/pref.ini" | tr -s ' ')" = "$(printf '4210752,65280\r\n' | od -An -c | tr -s ' ')" ] \
        || fail "after Digits: $(od -c "$DIR/pref.ini")"
    printf '4210752,65280,extra\r\n' > "$DIR/pref.ini"
    choose_color "$CLOCK" 20 press_escape
    [ "$(cat "$DIR/pref.ini")" = "$(printf '4210752,65280\r\n')" ] || fail "after a cancelled Font: $(od -c "$DIR/pref.ini")"
    [ "$(pixel "$CLOCK" 12 12)" = "#404040" ] || fail "cancel changed the background to $(pixel "$CLOCK" 12 12)"
    stop_clock

    CASE=colour-restart
    open_clock "file:$WORK/colour-commands/pref.ini" || return
    sleep 1.5
    display_has_color "$CLOCK" '#00FF00' || fail "no green digits after a restart"
    stop_clock
}

case_reminder_after_the_clock_closed() {
    CASE=reminder
    # Arm for the current minute, never in its last seconds.
    while [ "$(date +%S)" -ge 50 ]; do sleep 1; done
    open_clock '4210752,255\r\n' || return
    local form
    menu_command "$CLOCK" e
    wait_for 5 has_window " Tesvor" || { fail "no reminder window"; stop_clock; return; }
    form=$(window " Tesvor")
    xdotool windowactivate --sync "$form"
    xdotool type --delay 50 "$(date +%-H:%M)"
    xdotool key Tab type "Line one"
    xdotool key Return type "Line <b>two</b>"
    xdotool mousemove --window "$form" 68 148 click 1
    wait_for 5 no_window " Tesvor" || fail "go did not hide the window"
    wmctrl -c TesvorClock -F
    wait_for 5 no_window TesvorClock || fail "the clock window did not close"
    wait_for 70 has_window "Reminder !!" || { fail "no reminder box"; stop_clock; return; }
    kill -0 "$PID" 2>/dev/null || fail "the program ended before the box was dismissed"
    is_active "Reminder !!" || fail "the reminder box is not the active window"
    xdotool windowactivate --sync "$(window "Reminder !!")" key Return
    wait_for_exit 10
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after the box"
    stop_clock
}

case_save_into_a_read_only_folder() {
    CASE=read-only-folder
    if [ "$(id -u)" -ne 0 ]; then
        echo "skip  $CASE: needs root to run the program as another user"
        return
    fi
    RUN_AS=nobody open_clock '4210752,255\r\n' || return
    choose_color "$CLOCK" 130 type_green
    wait_for 10 has_window "TesvorClock error" || { fail "no error box"; stop_clock; return; }
    grep -q "Cannot save the preferences file $DIR/pref.ini" "$DIR/stderr" || fail "message: $(cat "$DIR/stderr")"
    xdotool windowactivate --sync "$(window "TesvorClock error")" key Return
    wait_for 5 no_window "TesvorClock error" || fail "the error box stayed"
    has_window TesvorClock || fail "the clock window is gone"
    display_snapshot "$CLOCK" "$WORK/ticking1.png"
    sleep 1.5
    display_snapshot "$CLOCK" "$WORK/ticking2.png"
    cmp -s "$WORK/ticking1.png" "$WORK/ticking2.png" && fail "the clock stopped ticking"
    [ "$(cat "$DIR/pref.ini")" = "$(printf '4210752,255\r\n')" ] || fail "pref.ini changed: $(od -c "$DIR/pref.ini")"
    stop_clock
}

start_window_manager
case_start_up
case_bad_preferences missing-file "" "the file does not exist"
case_bad_preferences broken-file 'abc,255\r\n' '"abc" is not a whole number'
case_bad_preferences one-value '255\r\n' "the second value is missing"
case_menu_and_single_windows
case_mode_button
case_color_commands
case_save_into_a_read_only_folder
case_reminder_after_the_clock_closed

finish
