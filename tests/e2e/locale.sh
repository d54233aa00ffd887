#!/bin/bash
# End-to-end cases of the display and the reminder under regional settings:
# a 12-hour locale whose time needs a smaller font, at scale factors 1, 1.5
# and 2, and a locale that writes its times in Arabic digits.
# usage: locale.sh PATH/TO/tesvorclock
source "$(dirname "$0")/lib.sh"

# White text on black, so that any lit pixel of the display is text.
WHITE_ON_BLACK='0,16777215\r\n'

# scaled SCALE PIXELS: logical pixels in device pixels, rounded down.
scaled() { awk -v s="$1" -v p="$2" 'BEGIN { printf "%d", s * p }'; }
scaled_up() { awk -v s="$1" -v p="$2" 'BEGIN { d = s * p; printf "%d", d == int(d) ? d : int(d) + 1 }'; }

# The display's inside, within its frame (logical 9,9 to 152,32), in device
# pixels: the first inner column and row and the width and height.
inner_left() { scaled_up "$1" 9; }
inner_width() { echo $(($(scaled "$1" 152) - $(inner_left "$1"))); }
inner_height() { echo $(($(scaled "$1" 32) - $(inner_left "$1"))); }

# text_box SCALE: the bounding box "W H X Y" of the lit pixels inside the
# display's frame.
text_box() {
    local left
    left=$(inner_left "$1")
    import -window "$CLOCK" -crop "$(inner_width "$1")x$(inner_height "$1")+$left+$left" +repage png:- \
        | convert png:- -fuzz 15% -format '%@' info:- | tr 'x+' '  '
}

# The lit pixels of the display keep clear of every side of its frame: a
# text cut off at the frame would reach it.
text_inside_frame() {
    local w h x y width height
    read -r w h x y <<<"$(text_box "$1")"
    width=$(inner_width "$1") height=$(inner_height "$1")
    echo "$CASE: text ${w}x$h at $x,$y inside ${width}x$height"
    [ "$w" -gt 20 ] && [ "$x" -gt 0 ] && [ $((x + w)) -lt "$width" ] && [ "$y" -gt 0 ] && [ $((y + h)) -lt "$height" ]
}

display_shows_text() {
    local w h x y
    read -r w h x y <<<"$(text_box "$1")"
    [ "$w" -gt 20 ]
}

# open_clock_in LOCALE PREFERENCES: the program alone runs under the
# regional settings; the machine need not have that locale generated, and
# the tools that drive the program keep their own.
open_clock_in() {
    { export LC_ALL=$1; } 2>/dev/null
    start_clock "$2"
    { unset LC_ALL; } 2>/dev/null
    wait_for 30 has_window TesvorClock || { fail "no clock window: $(cat "$DIR/stderr")"; stop_clock; return 1; }
    CLOCK=$(window TesvorClock)
}

# case_display LOCALE SCALE: the time, and then the date, inside the frame.
case_display() {
    CASE="display-$1-x$2"
    export QT_SCALE_FACTOR=$2
    open_clock_in "$1" "$WHITE_ON_BLACK" || return
    wait_for 5 display_shows_text "$2" || fail "no time on the display"
    text_inside_frame "$2" || fail "the time does not fit"
    xdotool mousemove --window "$CLOCK" "$(scaled "$2" 80)" "$(scaled "$2" 48)" click 1
    sleep 0.3
    text_inside_frame "$2" || fail "the date does not fit"
    stop_clock
    unset QT_SCALE_FACTOR
}

# Arabic-Indic digits for ASCII ones.
arabic_digits() { sed 's/0/٠/g; s/1/١/g; s/2/٢/g; s/3/٣/g; s/4/٤/g; s/5/٥/g; s/6/٦/g; s/7/٧/g; s/8/٨/g; s/9/٩/g'; }

case_reminder_in_arabic_digits() {
    CASE=reminder-ar_EG
    # Arm for the current minute, never in its last seconds.
    while [ "$(date +%S)" -ge 50 ]; do sleep 1; done
    open_clock_in ar_EG.UTF-8 '4210752,255\r\n' || return
    menu_command "$CLOCK" e
    wait_for 5 has_window " Tesvor" || { fail "no reminder window"; stop_clock; return; }
    local form
    form=$(window " Tesvor")
    xdotool windowactivate --sync "$form"
    # The hour without its leading zero, which the window adds in Arabic digits.
    LC_ALL=C.UTF-8 xdotool type --delay 50 "$(date +%-H:%M | arabic_digits)"
    xdotool mousemove --window "$form" 68 148 click 1
    wait_for 5 no_window " Tesvor" || fail "go did not arm the time typed in Arabic digits"
    wait_for 70 has_window "Reminder !!" || { fail "no reminder box"; stop_clock; return; }
    xdotool windowactivate --sync "$(window "Reminder !!")" key Return
    wait_for 5 no_window "Reminder !!" || fail "the reminder box stayed"
    stop_clock
}

start_openbox
case_display ko_KR.UTF-8 1
case_display ko_KR.UTF-8 1.5
case_display ko_KR.UTF-8 2
case_display th_TH.UTF-8 2
case_display ar_EG.UTF-8 1
case_display ar_EG.UTF-8 1.5
case_display en_US.UTF-8 1
case_reminder_in_arabic_digits

finish
