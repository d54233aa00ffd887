#!/bin/bash
# End-to-end cases: the built program in a folder of its own, on the X
# server this script is started under, with openbox as window manager,
# driven only from outside with xdotool, wmctrl and xwininfo.
# usage: e2e.sh PATH/TO/tesvorclock
set -u
# The cases need the real X server that xvfb-run started.
export QT_QPA_PLATFORM=xcb

PROGRAM=$1
WORK=$(mktemp -d)
chmod 755 "$WORK"
FAILURES=0
CASE=""
PID=""

cleanup() {
    [ -n "$PID" ] && kill "$PID" 2>/dev/null
    [ -n "${WM:-}" ] && kill "$WM" 2>/dev/null
    chmod -R u+w "$WORK"
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL  $CASE: $*"
    wmctrl -l
    for id in $(xdotool search --name TesvorClock); do xwininfo -id $id | grep -E 'xwininfo|Map State'; done
    FAILURES=$((FAILURES + 1))
}

# wait_for SECONDS COMMAND...: retries the command until it succeeds.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.2
    done
}

# The visible windows whose title is exactly $1, one id a line.
windows_titled() {
    xdotool search --onlyvisible --name "^$(printf '%s' "$1" | sed 's/[].[*^$()+?{}|\\]/\\&/g')\$" 2>/dev/null
}
window() { windows_titled "$1" | head -1; }
window_count() { windows_titled "$1" | wc -l; }
has_window() { [ -n "$(window "$1")" ]; }
no_window() { [ -z "$(window "$1")" ]; }

# start_clock PREFERENCES: copies the program into a folder of its own with
# a pref.ini made by printf from PREFERENCES, copied from the file after
# "file:", or none when empty; starts it from another current directory.
start_clock() {
    DIR="$WORK/$CASE"
    mkdir -p "$DIR"
    cp "$PROGRAM" "$DIR/tesvorclock"
    case "$1" in
        "") ;;
        file:*) cp "${1#file:}" "$DIR/pref.ini" ;;
        *) printf "$1" > "$DIR/pref.ini" ;;
    esac
    if [ -n "${RUN_AS:-}" ]; then
        # A folder that its user cannot write to, holding a pref.ini that it can.
        chown "$RUN_AS" "$DIR/pref.ini"
        chmod 555 "$DIR"
        (cd / && exec setpriv --reuid="$RUN_AS" --regid="$(id -g "$RUN_AS")" --clear-groups \
            "$DIR/tesvorclock" 2>"$DIR/stderr") &
    else
        (cd / && exec "$DIR/tesvorclock" 2>"$DIR/stderr") &
    fi
    PID=$!
}

# open_clock PREFERENCES: starts the program and waits for its clock window.
open_clock() {
    start_clock "$1"
    if ! wait_for 30 has_window TesvorClock; then
        fail "no clock window: $(cat "$DIR/stderr")"
        stop_clock
        return 1
    fi
    CLOCK=$(window TesvorClock)
}

# Ends the program if it still runs and checks that it is gone.
stop_clock() {
    if [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null; then
        kill "$PID"
        wait "$PID" 2>/dev/null
    fi
    PID=""
}

# exit_status SECONDS: waits for the program to end and prints its status.
exit_status() {
    wait_for "$1" bash -c "! kill -0 $PID" || { echo "running"; return; }
    wait "$PID"
    echo $?
    PID=""
}

in_taskbar() {
    ! xprop -id "$(window "$1")" _NET_WM_WINDOW_TYPE | grep -q UTILITY
}

client_geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width/{w=$NF} /Height/{h=$NF} END{print x, y, w, h}'; }

# The colour of one pixel of a window, as #RRGGBB.
pixel() {
    import -window "$1" png:- | convert png:- -format "%[hex:p{$2,$3}]" info:- | cut -c1-6 | sed 's/^/#/'
}

# The display area of the clock window as a picture, to compare over time.
display_snapshot() {
    import -window "$1" -crop 141x21+10+10 +repage png:"$2"
}

# Whether the display area holds pixels of the colour #RRGGBB.
display_has_color() {
    display_snapshot "$1" - | convert png:- -format %c histogram:info:- | grep -qi "$2"
}

# Whether one of the program's popup menus is open: the window manager
# does not manage them, so they are the program's override-redirect windows.
menu_open() {
    local id
    for id in $(xdotool search --onlyvisible --classname tesvorclock 2>/dev/null); do
        xwininfo -id "$id" | grep -q 'Override Redirect State: yes' && return 0
    done
    return 1
}

right_click_display() {
    xdotool windowactivate --sync "$1" windowraise "$1"
    sleep 0.2
    xdotool mousemove --window "$1" 80 20 click 3
    wait_for 5 menu_open || fail "no menu after a right click"
}

menu_command() {
    right_click_display "$1"
    xdotool key "$2"
}

is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$(window "$1")" ]; }

# open_from_menu KEY TITLE ROUND: chooses a menu item by its access key;
# the window it shows must be visible and active. Waiting for that also
# lets the window manager finish with it before the next click.
open_from_menu() {
    menu_command "$CLOCK" "$1"
    wait_for 5 has_window "$2" || fail "no window '$2' (round $3)"
    wait_for 5 is_active "$2" || fail "window '$2' is not active (round $3)"
}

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
    local status
    status=$(exit_status 10)
    [ "$status" != running ] && [ "$status" -ne 0 ] || fail "exit status $status"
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
    # Taskbars list normal windows and leave out utility windows.
    in_taskbar " Help " || fail "the Help window is kept out of the taskbar"
    in_taskbar TesvorClock || fail "the clock window is kept out of the taskbar"
    in_taskbar " About TesvorClock ..." && fail "the About window is in the taskbar"
    in_taskbar " Tesvor" && fail "the reminder window is in the taskbar"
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
    local status
    status=$(exit_status 10)
    [ "$status" = 0 ] || fail "exit status $status after the box"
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

openbox >/dev/null 2>&1 &
WM=$!
# openbox announces itself before it handles map requests, and a window
# that asks to be mapped in between is never shown: wait until a probe
# window really gets mapped.
wm_maps_windows() {
    xmessage -title "window manager probe" probe &
    local probe=$!
    wait_for 2 has_window "window manager probe"
    local mapped=$?
    kill "$probe" 2>/dev/null
    wait "$probe" 2>/dev/null
    return $mapped
}
wait_for 10 xprop -root _NET_SUPPORTING_WM_CHECK && wait_for 20 wm_maps_windows \
    || { echo "FAIL  openbox did not start"; exit 1; }

case_start_up
case_bad_preferences missing-file "" "the file does not exist"
case_bad_preferences broken-file 'abc,255\r\n' '"abc" is not a whole number'
case_bad_preferences one-value '255\r\n' "the second value is missing"
case_menu_and_single_windows
case_mode_button
case_color_commands
case_save_into_a_read_only_folder
case_reminder_after_the_clock_closed

if [ "$FAILURES" -eq 0 ]; then
    echo "end-to-end: all cases passed"
else
    echo "end-to-end: $FAILURES failures"
    exit 1
fi
