#!/bin/bash
# End-to-end cases without a mouse: minimised windows and windows left on
# another workspace brought back by the menu, the menu opened by the Menu key and Shift+F10, a reminder armed and
# a colour dialog opened from the keyboard alone; under openbox.
# usage: keyboard.sh PATH/TO/tesvorclock
source "$(dirname "$0")/lib.sh"

is_minimised() {
    local state
    state=$(xprop -id "$1" _NET_WM_STATE)
    grep -q _NET_WM_STATE_HIDDEN <<<"$state" || { echo "$state"; return 1; }
}

# menu_by_keys KEYS ITEM_KEY TITLE: opens the clock's menu from the keyboard
# and chooses an item; its window must come up active.
menu_by_keys() {
    focus_window TesvorClock || return 1
    keyboard_menu_command "$1" "$2" || return 1
    await "the window '$3' after $1" has_window "$3" || return 1
    await "the window '$3' active, with the keyboard focus, after $1" has_focus "$3" || return 1
    wait_painted "$(window "$3")" "a paint of '$3' after $1"
}

desktop_of() { xprop -id "$1" _NET_WM_DESKTOP | awk '{print $NF}'; }
current_desktop() { xprop -root _NET_CURRENT_DESKTOP | awk '{print $NF}'; }
on_desktop() { [ "$(desktop_of "$1")" = "$2" ] || { echo "on workspace $(desktop_of "$1")"; return 1; }; }

# Takes the window out of sight by minimising it.
minimise() {
    xdotool windowminimize "$1"
    await "'$2' minimised" is_minimised "$1"
}

came_back_from_minimised() {
    ! is_minimised "$1" || fail "'$2' is still minimised"
}

# Takes the window out of sight by moving it to the second workspace.
move_to_second_workspace() {
    wmctrl -i -r "$1" -t 1
    await "'$2' on workspace 2" on_desktop "$1" 1
}

came_back_to_this_workspace() {
    on_desktop "$1" "$(current_desktop)" || fail "'$2' stayed on workspace $(desktop_of "$1")"
}

# each_window_comes_back HIDE CHECK: opens each window of the menu, takes it
# out of sight with HIDE, chooses its item again and checks with CHECK that
# the same window is back, viewable and active.
each_window_comes_back() {
    open_clock '4210752,255\r\n' || return
    local key title id
    for key in e a h; do
        case $key in
            e) title=" Tesvor" ;;
            a) title=" About TesvorClock ..." ;;
            h) title=" Help " ;;
        esac
        open_from_menu "$key" "$title" "first"
        id=$(window "$title")
        "$1" "$id" "$title"
        await "'$title' out of sight after $1" no_window "$title"
        open_from_menu "$key" "$title" "after $1"
        "$2" "$id" "$title"
        [ "$(window "$title")" = "$id" ] || fail "'$title' is another window now"
    done
    stop_clock
}

case_minimised_windows_come_back() {
    CASE=minimised
    each_window_comes_back minimise came_back_from_minimised
}

case_windows_on_another_workspace_come_back() {
    CASE=other-workspace
    each_window_comes_back move_to_second_workspace came_back_to_this_workspace
}

case_reminder_by_keyboard_alone() {
    CASE=menu-keys
    open_clock '4210752,255\r\n' || return
    # The pointer stays far from the clock; the menu must not need it.
    xdotool mousemove 1200 750
    menu_by_keys Menu e " Tesvor" || { stop_clock; return; }
    # Twelve hours ahead: armed, but never firing during the test.
    local alarm
    alarm=$(date -d '+12 hours' +%H:%M)
    xdotool type --delay 50 "$alarm"
    xdotool key Tab type "Keyboard only"
    xdotool key Tab Return
    await "the reminder window hidden by Enter on the go button" no_window " Tesvor"
    kill -0 "$PID" 2>/dev/null || fail "the program ended"
    menu_by_keys shift+F10 e " Tesvor"
    stop_clock
}

case_enter_on_digits() {
    CASE=enter-on-digits
    open_clock '4210752,255\r\n' || return
    focus_window TesvorClock || { stop_clock; return; }
    xdotool key Return
    await "a colour dialog after Enter on Digits" has_window "Select Color" || { stop_clock; return; }
    focus_window "Select Color" && xdotool key Escape
    await "the colour dialog closed" no_window "Select Color"
    stop_clock
}

start_openbox
case_minimised_windows_come_back
case_windows_on_another_workspace_come_back
case_reminder_by_keyboard_alone
case_enter_on_digits

finish
