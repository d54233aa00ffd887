#!/bin/bash
# The program's windows as taskbars and window managers see them: the
# states each window asks for by itself, with no window manager, then the
# stacking under openbox or the window manager that TESVOR_WINDOW_MANAGER
# names.
# usage: windowmanager.sh PATH/TO/tesvorclock
source "$(dirname "$0")/lib.sh"

WINDOWS=(TesvorClock " Tesvor" " Help " " About TesvorClock ...")

# The position of the window in _NET_CLIENT_LIST_STACKING, 1 at the bottom.
stack_position() {
    xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//' | tr -d ' ' | tr , '\n' \
        | grep -nx "$(printf '0x%x' "$1")" | cut -d: -f1
}

# on_top TITLE: whether the window stands above every other window of the program.
on_top() {
    local top title
    top=$(stack_position "$(window "$1")")
    for title in "${WINDOWS[@]}"; do
        [ -n "$top" ] && { [ "$title" = "$1" ] || [ "$(stack_position "$(window "$title")")" -lt "$top" ]; } \
            && continue
        echo "stacking, bottom to top: $(stacking)"
        return 1
    done
}

stacking() {
    local id
    for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//' | tr -d ','); do
        printf "'%s' " "$(title_of "$id")"
    done
}

# Activates the window as a taskbar does, with a _NET_ACTIVE_WINDOW message.
activate() { xdotool windowactivate "$(window "$1")"; }

case_states_without_a_window_manager() {
    CASE=no-window-manager
    open_clock '4210752,255\r\n' || return
    # Nothing places the windows: they open at the screen's corner, so the
    # clock stands aside to keep its display free for the right clicks.
    xdotool windowmove "$CLOCK" 600 400
    await "the clock window at 600,400" at_geometry TesvorClock "600 400 161 62"
    # Each right click at another spot of the display: two at one spot
    # would make a double click.
    local key x=20 title
    for key in e h a; do
        click "$CLOCK" "$x" 20 3
        await "a menu after a right click" menu_open && xdotool key "$key"
        x=$((x + 40))
    done
    for title in "${WINDOWS[@]}"; do
        await "the window '$title'" has_window "$title"
    done
    for title in TesvorClock " Help "; do
        in_taskbar "$title" || fail "'$title' is kept out of the taskbar"
        has_state "$title" SKIP_PAGER && fail "'$title' is kept out of the pager"
    done
    for title in " Tesvor" " About TesvorClock ..."; do
        in_taskbar "$title" && fail "'$title' does not ask to be left out of the taskbar"
        has_state "$title" SKIP_PAGER || fail "'$title' does not ask to be left out of the pager"
    done
    stop_clock
}

case_every_window_comes_to_the_front() {
    CASE=stacking
    open_clock '4210752,255\r\n' || return
    open_from_menu e " Tesvor" 1
    open_from_menu h " Help " 1
    open_from_menu a " About TesvorClock ..." 1
    local title
    for title in TesvorClock " Tesvor" TesvorClock " About TesvorClock ..." TesvorClock " Help " TesvorClock; do
        activate "$title"
        await "'$title' in front once activated" on_top "$title"
    done

    # Even with the reminder window over the clock's display, the clock
    # activated comes in front of it and takes the right click.
    local x y w h
    read -r x y w h <<<"$(client_geometry "$CLOCK")"
    xdotool windowmove "$(window " Tesvor")" "$x" "$y"
    activate " Tesvor"
    await "the reminder window in front" on_top " Tesvor"
    activate TesvorClock
    right_click_display "$CLOCK" && xdotool key Escape
    stop_clock
}

case_states_after_hiding() {
    CASE=hidden-and-shown
    open_clock '4210752,255\r\n' || return
    open_from_menu e " Tesvor" 1
    # The cancel button hides the window; the menu shows it again.
    click "$(window " Tesvor")" 260 148
    await "the reminder window hidden by cancel" no_window " Tesvor"
    open_from_menu e " Tesvor" 2
    in_taskbar " Tesvor" && fail "the reminder window is in the taskbar once shown again"
    has_state " Tesvor" SKIP_PAGER || fail "the reminder window is in the pager once shown again"
    stop_clock
}

case_states_without_a_window_manager
start_window_manager
case_every_window_comes_to_the_front
case_states_after_hiding

finish
