#!/bin/bash
# End-to-end cases of long reminder messages under openbox: the box lies
# inside the screen, its title bar too, and the message's last line can be
# scrolled into view.
# usage: longtext.sh PATH/TO/tesvorclock
source "$(dirname "$0")/lib.sh"

# The last line of every message: a run of full blocks, which no other
# part of the box looks like.
LAST_LINE=$(printf '\u2588%.0s' $(seq 40))

three_hundred_lines() {
    seq -f "line %g of a long message" 300
    printf '%s' "$LAST_LINE"
}

one_long_line() {
    printf 'x%.0s' $(seq 19960)
    printf '%s' "$LAST_LINE"
}

# Whether the window shows a dark block at least as large as a few of the
# last line's characters.
shows_last_line() {
    import -window "$1" png:- | convert png:- -colorspace gray -threshold 50% -negate \
        -morphology Erode Rectangle:100x8 -format '%[fx:maxima]' info:- | grep -qx 1
}

# Whether the window, with the frame that the window manager puts round it,
# lies inside the screen.
inside_screen() {
    local x y w h left right top bottom screen_w screen_h
    read -r x y w h <<<"$(client_geometry "$1")"
    IFS=', ' read -r left right top bottom <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS | cut -d= -f2)"
    read -r screen_w screen_h <<<"$(xwininfo -root | awk '/Width/{w=$NF} /Height/{h=$NF} END{print w, h}')"
    echo "frame at $((x - left)),$((y - top)), $((w + left + right)) x $((h + top + bottom)) on $screen_w x $screen_h"
    [ "$top" -gt 0 ] && [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] \
        && [ $((x + w + right)) -le "$screen_w" ] && [ $((y + h + bottom)) -le "$screen_h" ]
}

# offer_clipboard MESSAGE_FUNCTION: the clipboard holds the message until
# the case ends its owner.
offer_clipboard() {
    "$1" >"$WORK/message.txt"
    xclip -quiet -selection clipboard <"$WORK/message.txt" >/dev/null 2>&1 &
    CLIPBOARD=$!
}

# set_reminder TIME: in the reminder window, the time typed and the
# clipboard pasted as the message; then the go button.
set_reminder() {
    local form
    menu_command "$CLOCK" e
    wait_for 5 has_window " Tesvor" || { fail "no reminder window"; return 1; }
    form=$(window " Tesvor")
    xdotool windowactivate --sync "$form"
    [ -n "$1" ] && xdotool type --delay 50 "$1"
    xdotool key Tab ctrl+v
    sleep 0.5
    xdotool mousemove --window "$form" 68 148 click 1
}

# check_long_box TITLE: the box is inside the screen, shows the first
# lines, and its last line once scrolled to the end; Return dismisses it.
check_long_box() {
    local box
    box=$(window "$1")
    xdotool windowactivate --sync "$box"
    wait_for 5 inside_screen "$box" || fail "the box is not inside the screen: $(inside_screen "$box")"
    echo "$CASE: $(inside_screen "$box")"
    import -window root "$WORK/$CASE-top.png"
    shows_last_line "$box" && fail "the last line shows before scrolling"
    xdotool key ctrl+End
    wait_for 5 shows_last_line "$box" || fail "the last line cannot be scrolled to"
    import -window root "$WORK/$CASE-end.png"
    [ -n "${SHOTS:-}" ] && cp "$WORK/$CASE-top.png" "$WORK/$CASE-end.png" "$SHOTS/"
    xdotool key Return
    wait_for 5 no_window "$1" || fail "Return did not dismiss the box"
}

# case_long_reminder NAME MESSAGE_FUNCTION
case_long_reminder() {
    CASE=$1
    # Armed for the current minute, never in its last seconds.
    while [ "$(date +%S)" -ge 50 ]; do sleep 1; done
    open_clock '4210752,255\r\n' || return
    offer_clipboard "$2"
    set_reminder "$(date +%H:%M)" || { stop_clock; return; }
    wait_for 70 has_window "Reminder !!" || { fail "no reminder box"; stop_clock; return; }
    check_long_box "Reminder !!"
    kill "$CLIPBOARD" 2>/dev/null
    stop_clock
}

case_long_warning() {
    CASE=long-warning
    open_clock '4210752,255\r\n' || return
    offer_clipboard three_hundred_lines
    set_reminder "" || { stop_clock; return; }
    wait_for 10 has_window "You must Set the Timer !!" || { fail "no warning box"; stop_clock; return; }
    check_long_box "You must Set the Timer !!"
    kill "$CLIPBOARD" 2>/dev/null
    stop_clock
}

start_openbox
case_long_reminder three-hundred-lines three_hundred_lines
case_long_reminder one-long-line one_long_line
case_long_warning

finish
