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

# inside SCALE: the display's inside as "LEFT TOP WIDTH HEIGHT".
inside() { echo "$(inner_left "$1") $(inner_left "$1") $(inner_width "$1") $(inner_height "$1")"; }

# text_box SCALE: the bounding box "W H X Y" of the lit pixels inside the
# display's frame.
text_box() {
    "$SCREEN" save "$CLOCK" "$WORK/inside.ppm" $(inside "$1") \
        && convert "$WORK/inside.ppm" -fuzz 15% -format '%@' info:- | tr 'x+' '  '
}

# The lit pixels of the display keep clear of every side of its frame: a
# text cut off at the frame would reach it.
text_inside_frame() {
    local w h x y width height
    read -r w h x y <<<"$(text_box "$1")"
    width=$(inner_width "$1") height=$(inner_height "$1")
    echo "text ${w}x$h at $x,$y inside ${width}x$height"
    [ "$w" -gt 20 ] && [ "$x" -gt 0 ] && [ $((x + w)) -lt "$width" ] && [ "$y" -gt 0 ] && [ $((y + h)) -lt "$height" ]
}

display_shows_text() {
    local w h x y
    read -r w h x y <<<"$(text_box "$1")"
    [ "$w" -gt 20 ] || { echo "lit pixels ${w}x$h at $x,$y"; return 1; }
}

# case_display LOCALE SCALE: the time, and then the date, inside the frame.
case_display() {
    CASE="display-$1-x$2"
    QT_SCALE_FACTOR=$2 CLOCK_LOCALE=$1 open_clock "$WHITE_ON_BLACK" || return
    await "the time on the display" display_shows_text "$2" || { stop_clock; return; }
    await "the time inside the frame" text_inside_frame "$2" && echo "$CASE: time: $SEEN"
    # The mode button: the date shows once the display holds still.
    "$SCREEN" save "$CLOCK" "$WORK/time.ppm" $(inside "$2")
    click "$CLOCK" "$(scaled "$2" 80)" "$(scaled "$2" 48)" || { stop_clock; return; }
    wait_painted "$CLOCK" "a paint of the clock window after the mode button"
    await_screen "the date, holding still for 2.5 s" "$CLOCK" --region $(inside "$2") \
        --differs "$WORK/time.ppm" --steady 2.5 || { stop_clock; return; }
    await "the date inside the frame" text_inside_frame "$2" && echo "$CASE: date: $SEEN"
    stop_clock
}

# Arabic-Indic digits for ASCII ones.
arabic_digits() { sed 's/0/٠/g; s/1/١/g; s/2/٢/g; s/3/٣/g; s/4/٤/g; s/5/٥/g; s/6/٦/g; s/7/٧/g; s/8/٨/g; s/9/٩/g'; }

case_reminder_in_arabic_digits() {
    CASE=reminder-ar_EG
    CLOCK_LOCALE=ar_EG.UTF-8 open_clock '4210752,255\r\n' || return
    open_from_menu e " Tesvor" 1 || { stop_clock; return; }
    local form
    form=$(window " Tesvor")
    LC_ALL=C.UTF-8 keys_for "$(echo 0123456789: | arabic_digits)"
    focus_window " Tesvor" || { stop_clock; return; }
    # Armed for the current minute, never in its last seconds. The hour
    # without its leading zero, which the window adds in Arabic digits.
    wait_early_in_minute
    LC_ALL=C.UTF-8 xdotool type --delay 50 "$(date +%-H:%M | arabic_digits)"
    click "$form" 68 148
    await "the reminder window hidden by go, armed by the time in Arabic digits" no_window " Tesvor"
    await -t $REMINDER_BOUND "the reminder box" has_window "Reminder !!" || { stop_clock; return; }
    dismiss_with_enter "Reminder !!"
    await "the reminder box dismissed" no_window "Reminder !!"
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
