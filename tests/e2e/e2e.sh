#!/bin/bash
# End-to-end cases of the clock, the colour commands, the menu's windows and
# the reminder, under openbox or the window manager that
# TESVOR_WINDOW_MANAGER names.
# usage: e2e.sh PATH/TO/tesvorclock
source "$(dirname "$0")/lib.sh"

case_start_up() {
    CASE=start-up
    open_clock '65280,16711680\r\n' || return
    await "a client area of 161 x 62" at_geometry TesvorClock "- - 161 62"
    wait_pixel "$CLOCK" 12 12 '#00FF00' "a green display background"
    wait_display_color "$CLOCK" '#0000FF' "blue digits"
    stop_clock
}

case_bad_preferences() {
    local name=$1 content=$2 reason=$3
    CASE=$name
    start_clock "$content"
    await "an error box" has_window "TesvorClock error" || { stop_clock; return; }
    has_window TesvorClock >/dev/null && fail "the clock window was shown"
    grep -q "$DIR/pref.ini" "$DIR/stderr" || fail "the message does not name the file: $(cat "$DIR/stderr")"
    grep -q "$reason" "$DIR/stderr" || fail "the message does not say '$reason'"
    focus_window "TesvorClock error" && xdotool key Return
    wait_for_exit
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
    await "the About window at 156,129, 181 x 65" at_geometry " About TesvorClock ..." "156 129 181 65"
    in_taskbar " Help " || fail "the Help window is kept out of the taskbar"
    in_taskbar TesvorClock || fail "the clock window is kept out of the taskbar"
    in_taskbar " About TesvorClock ..." && fail "the About window is in the taskbar"
    in_taskbar " Tesvor" && fail "the reminder window is in the taskbar"
    for title in TesvorClock " Help " " About TesvorClock ..." " Tesvor"; do
        offers_no_minimise_or_resize "$title" || fail "'$title' can be minimised or resized"
    done
    await "a Help window of 327 x 207" at_geometry " Help " "- - 327 207"
    await "a reminder window of 297 x 171" at_geometry " Tesvor" "- - 297 171"

    # Closed and chosen again, the About window opens at its place again.
    wmctrl -c " About TesvorClock ..." -F
    await "the About window closed" no_window " About TesvorClock ..."
    open_from_menu a " About TesvorClock ..." "after closing it"
    await "the reopened About window at 156,129" at_geometry " About TesvorClock ..." "156 129 181 65"

    # Left clicks on the display open nothing. The program has handled the
    # click once it paints what an Expose sent after the click asks for; a
    # menu it opened would be mapped by then.
    focus_window TesvorClock
    click "$CLOCK" 80 20 1
    wait_painted "$CLOCK" "a paint of the clock window after the left click"
    menu_open >/dev/null && fail "a left click opened a menu"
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

# The date holds still: a display that stays the same over 2.5 s, and so
# over two turns of the second, no longer shows the time.
STILL=2.5

case_mode_button() {
    CASE=mode-button
    open_clock '4210752,255\r\n' || return
    display_snapshot "$CLOCK" "$WORK/time.ppm"
    wait_display_changed "$CLOCK" "$WORK/time.ppm" "the time ticking" || { stop_clock; return; }
    display_snapshot "$CLOCK" "$WORK/time.ppm"
    click "$CLOCK" 80 48 || { stop_clock; return; }
    wait_painted "$CLOCK" "a paint of the clock window after the mode button"
    await_screen "the date, holding still for $STILL s" "$CLOCK" --region $DISPLAY_AREA \
        --differs "$WORK/time.ppm" --steady $STILL || { stop_clock; return; }
    display_snapshot "$CLOCK" "$WORK/date.ppm"
    click "$CLOCK" 80 48 || { stop_clock; return; }
    wait_display_changed "$CLOCK" "$WORK/date.ppm" "the time again after the mode button"
    display_snapshot "$CLOCK" "$WORK/time.ppm"
    wait_display_changed "$CLOCK" "$WORK/time.ppm" "the time ticking again"
    stop_clock
}

# choose_color BUTTON_X ANSWER: opens a colour dialog and answers it with
# the function named.
choose_color() {
    click "$1" "$2" 48 || return 1
    await "a colour dialog" has_window "Select Color" || return 1
    focus_window "Select Color" || return 1
    "$3"
    await "the colour dialog closed" no_window "Select Color"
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
    await "pref.ini saved after Digits" file_holds "$DIR/pref.ini" '4210752,65280\r\n'
    wait_display_color "$CLOCK" '#00FF00' "green digits"
    printf '4210752,65280,extra\r\n' > "$DIR/pref.ini"
    choose_color "$CLOCK" 20 press_escape
    await "pref.ini saved after a cancelled Font" file_holds "$DIR/pref.ini" '4210752,65280\r\n'
    wait_painted "$CLOCK" "a paint of the clock window after a cancelled Font"
    [ "$(pixel "$CLOCK" 12 12)" = "#404040" ] || fail "cancel changed the background to $(pixel "$CLOCK" 12 12)"
    stop_clock

    CASE=colour-restart
    open_clock "file:$WORK/colour-commands/pref.ini" || return
    wait_display_color "$CLOCK" '#00FF00' "green digits after a restart"
    stop_clock
}

case_reminder_after_the_clock_closed() {
    CASE=reminder
    open_clock '4210752,255\r\n' || return
    local form
    open_from_menu e " Tesvor" 1 || { stop_clock; return; }
    form=$(window " Tesvor")
    focus_window " Tesvor" || { stop_clock; return; }
    # Armed for the current minute, never in its last seconds.
    wait_early_in_minute
    xdotool type --delay 50 "$(date +%-H:%M)"
    xdotool key Tab type "Line one"
    xdotool key Return type "Line <b>two</b>"
    click "$form" 68 148
    await "the reminder window hidden by go" no_window " Tesvor"
    wmctrl -c TesvorClock -F
    await "the clock window closed" no_window TesvorClock
    reminder_ends_the_program
}

# A user who may not write the program's folder keeps colours of their own:
# the first choice makes ~/.config/tesvorclock/pref.ini; the shared file
# stays. Where even that cannot be written, the failure is reported and the
# clock goes on.
case_user_preferences_beside_a_read_only_folder() {
    CASE=read-only-folder
    if [ "$(id -u)" -ne 0 ]; then
        echo "skip  $CASE: needs root to run the program as another user"
        return
    fi
    RUN_HOME="$WORK/nobody-home"
    mkdir -p "$RUN_HOME" && chown nobody "$RUN_HOME"
    RUN_AS=nobody open_clock '4210752,255\r\n' || return
    choose_color "$CLOCK" 130 type_green
    await "the colours in the user's own pref.ini" file_holds "$RUN_HOME/.config/tesvorclock/pref.ini" '4210752,65280\r\n'
    file_holds "$DIR/pref.ini" '4210752,255\r\n' >/dev/null || fail "the shared pref.ini changed: $SEEN"
    no_window "TesvorClock error" >/dev/null || fail "an error box came"
    stop_clock

    CASE=read-only-home
    RUN_HOME="$WORK/locked-home"
    mkdir -p "$RUN_HOME" && chmod 555 "$RUN_HOME"
    RUN_AS=nobody open_clock '4210752,255\r\n' || return
    choose_color "$CLOCK" 130 type_green
    await "an error box" has_window "TesvorClock error" || { stop_clock; return; }
    grep -q "Cannot save your preferences file $RUN_HOME/.config/tesvorclock/pref.ini" "$DIR/stderr" \
        || fail "message: $(cat "$DIR/stderr")"
    focus_window "TesvorClock error" && xdotool key Return
    await "the error box dismissed" no_window "TesvorClock error"
    has_window TesvorClock >/dev/null || fail "the clock window is gone"
    display_snapshot "$CLOCK" "$WORK/ticking.ppm"
    wait_display_changed "$CLOCK" "$WORK/ticking.ppm" "the clock ticking on"
    file_holds "$DIR/pref.ini" '4210752,255\r\n' >/dev/null || fail "pref.ini changed: $SEEN"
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
case_user_preferences_beside_a_read_only_folder
case_reminder_after_the_clock_closed

finish
