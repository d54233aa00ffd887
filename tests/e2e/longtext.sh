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
    "$SCREEN" save "$1" "$WORK/box.ppm" || return 1
    convert "$WORK/box.ppm" -colorspace gray -threshold 50% -negate \
        -morphology Erode Rectangle:100x8 -format '%[fx:maxima]' info:- | grep -qx 1 && return 0
    echo "no dark block of 100 x 8 pixels"
    return 1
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

# Whether the clipboard's owner is there, offering the message.
clipboard_offered() {
    xclip -o -selection clipboard 2>/dev/null | cmp -s - "$WORK/message.txt" && return 0
    echo "the clipboard holds $(xclip -o -selection clipboard 2>&1 | wc -c) bytes, not the message"
    return 1
}

# offer_clipboard MESSAGE_FUNCTION: the clipboard holds the message until
# the case ends its owner.
offer_clipboard() {
    "$1" >"$WORK/message.txt"
    xclip -quiet -selection clipboard <"$WORK/message.txt" >/dev/null 2>&1 &
    CLIPBOARD=$!
    await "the message in the clipboard" clipboard_offered
}

# set_reminder now|none: in the reminder window, the current minute typed
# or no time, and the clipboard pasted as the message; then the go button.
set_reminder() {
    local form
    open_from_menu e " Tesvor" 1 || return 1
    form=$(window " Tesvor")
    focus_window " Tesvor" || return 1
    if [ "$1" = now ]; then
        # Armed for the current minute, never in its last seconds.
        wait_early_in_minute
        xdotool type --delay 50 "$(date +%H:%M)"
    fi
    # The paste waits for the clipboard's answer, so once the window has
    # painted after it, the message is in.
    xdotool key Tab ctrl+v
    wait_painted "$form" "a paint of the reminder window after the paste" || return 1
    click "$form" 68 148
}

# check_long_box TITLE: the box is inside the screen, shows the first
# lines, and its last line once scrolled to the end; Return dismisses it.
check_long_box() {
    local box
    box=$(window "$1")
    focus_window "$1" || return
    await "the box inside the screen" inside_screen "$box" && echo "$CASE: $SEEN"
    screenshot "$CASE-top"
    shows_last_line "$box" >/dev/null && fail "the last line shows before scrolling"
    xdotool key ctrl+End
    await "the last line scrolled into view" shows_last_line "$box"
    screenshot "$CASE-end"
    dismiss_with_enter "$1"
}

# case_long_reminder NAME MESSAGE_FUNCTION
case_long_reminder() {
    CASE=$1
    open_clock '4210752,255\r\n' || return
    offer_clipboard "$2"
    set_reminder now || { stop_clock; return; }
    await -t $REMINDER_BOUND "the reminder box" has_window "Reminder !!" || { stop_clock; return; }
    check_long_box "Reminder !!"
    kill "$CLIPBOARD" 2>/dev/null
    stop_clock
}

case_long_warning() {
    CASE=long-warning
    open_clock '4210752,255\r\n' || return
    offer_clipboard three_hundred_lines
    set_reminder none || { stop_clock; return; }
    await "the warning box" has_window "You must Set the Timer !!" || { stop_clock; return; }
    check_long_box "You must Set the Timer !!"
    kill "$CLIPBOARD" 2>/dev/null
    stop_clock
}

start_openbox
case_long_reminder three-hundred-lines three_hundred_lines
case_long_reminder one-long-line one_long_line
case_long_warning

finish
