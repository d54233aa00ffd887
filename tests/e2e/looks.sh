#!/bin/bash
# End-to-end cases of the looks: the clock window's buttons in their design
# colours under each widget style, and sharp pictures at twice the density.
# usage: looks.sh PATH/TO/tesvorclock
source "$(dirname "$0")/lib.sh"

DRAWINGS="$(cd "$(dirname "$0")/../../resources/xpm" && pwd)"
# The standard 16 colours that every picture is drawn in.
PALETTE16="#000000 #800000 #008000 #808000 #000080 #800080 #008080 #C0C0C0
#808080 #FF0000 #00FF00 #FFFF00 #0000FF #FF00FF #00FFFF #FFFFFF"

# The clock window's buttons, "Font", "Date" and "Digits": left, top, width,
# height in pixels and the design colour of the face.
BUTTONS=("8 40 41 17 #FFE0C0" "56 40 49 17 #FFC080" "112 40 41 17 #FF8000")
NAMES=(Font Date Digits)
# Each channel within this of the design colour.
TOLERANCE=6

# color_at PICTURE X Y: the colour of one pixel as #RRGGBB.
color_at() {
    convert "$1" -format "%[hex:p{$2,$3}]" info:- | cut -c1-6 | sed 's/^/#/'
}

# shot TITLE PICTURE: the window as it shows now, read without a grab.
shot() { "$SCREEN" save "$(window "$1")" "$2"; }

# close_to #RRGGBB #RRGGBB: whether each channel is within the tolerance.
close_to() {
    local channel a b
    for channel in 1 3 5; do
        a=$((16#${1:channel:2}))
        b=$((16#${2:channel:2}))
        [ $((a > b ? a - b : b - a)) -le $TOLERANCE ] || return 1
    done
}

# Two points of a button's face on its middle row, left and right of the
# caption and inside the focus mark.
face_points() {
    local left top width height
    read -r left top width height _ <<<"${BUTTONS[$1]}"
    echo "$((left + 4)) $((top + height / 2))"
    echo "$((left + width - 5)) $((top + height / 2))"
}

# faces_at_design SKIP: every button but number SKIP shows its face colour,
# in one picture of the window.
faces_at_design() {
    local picture="$WORK/faces.ppm" button x y color faults=""
    shot TesvorClock "$picture" || return 1
    for button in 0 1 2; do
        [ "$button" = "$1" ] && continue
        while read -r x y; do
            color=$(color_at "$picture" "$x" "$y")
            close_to "$color" "${BUTTONS[$button]##* }" \
                || faults+="the ${NAMES[$button]} face is $color at $x,$y, not ${BUTTONS[$button]##* }; "
        done <<<"$(face_points "$button")"
    done
    [ -z "$faults" ] || { echo "$faults"; return 1; }
}

# faces_as_designed WHAT SKIP
faces_as_designed() { await "$1: every face but the pointed one in its design colour" faces_at_design "${2:-}"; }

# focus_mark BUTTON: the button's dotted focus mark shows, dark dots along its top.
focus_mark() {
    local left top width height
    read -r left top width height _ <<<"${BUTTONS[$1]}"
    await_screen "a focus mark on ${NAMES[$1]}" "$CLOCK" \
        --region $((left + 3)) $((top + 3)) $((width - 6)) 1 --contains '#000000'
}

# Whether the button's face is lighter than its design colour.
lightened() {
    local x y color design=${BUTTONS[$1]##* }
    read -r x y <<<"$(face_points "$1" | head -1)"
    color=$(pixel "$CLOCK" "$x" "$y")
    ! close_to "$color" "$design" && [ "$((16#${color:5:2}))" -gt "$((16#${design:5:2}))" ] && return 0
    echo "the ${NAMES[$1]} face is $color at $x,$y, designed $design"
    return 1
}

not_lightened() { ! lightened "$1" >/dev/null || { echo "the ${NAMES[$1]} face is $(pixel "$CLOCK" $(face_points "$1" | head -1))"; return 1; }; }

# point_at BUTTON: the pointer over the middle of the button, or, for none,
# aside in a corner of the screen.
point_at() {
    local left top width height
    if [ -z "$1" ]; then
        pointer_aside
        return
    fi
    read -r left top width height _ <<<"${BUTTONS[$1]}"
    await "the pointer over ${NAMES[$1]}" pointer_on "$CLOCK" $((left + width / 2)) $((top + height / 2))
}

case_button_faces() {
    local style=$1 button
    CASE="faces under ${style:-the default style}"
    if [ -n "$style" ]; then export QT_STYLE_OVERRIDE=$style; fi
    open_clock '4210752,255\r\n'
    local opened=$?
    unset QT_STYLE_OVERRIDE
    [ $opened -eq 0 ] || return
    focus_window TesvorClock || { stop_clock; return; }
    point_at ""

    # The focus starts on "Digits" and goes on to "Font" and "Date".
    for button in 2 0 1; do
        focus_mark "$button"
        faces_as_designed "focus on ${NAMES[$button]}"
        xdotool key Tab
    done

    for button in 0 1 2; do
        point_at "$button"
        await "a hover shade on ${NAMES[$button]}" lightened "$button"
        faces_as_designed "pointer over ${NAMES[$button]}" "$button"
    done

    point_at ""
    await "Digits without its hover shade" not_lightened 2
    faces_as_designed "at rest"
    stop_clock
}

# picture_is_sharp TITLE X Y DRAWING: the 64 x 64 pixels at X,Y of the
# window hold the 32 x 32 drawing with each pixel a 2 x 2 block, in the 16
# colours and the background around the picture only. The drawings used
# here have a transparent top-left pixel, which shows the background.
picture_is_sharp() {
    local picture="$WORK/picture.ppm" blocks="$WORK/blocks.png"
    local expected="$WORK/expected.png" background color
    "$SCREEN" save "$(window "$1")" "$picture" "$2" "$3" 64 64 || return 1
    background=$(color_at "$picture" 0 0)
    for color in $(convert "$picture" -format %c histogram:info:- | grep -o '#[0-9A-F]\{6\}'); do
        [ "$color" = "$background" ] && continue
        grep -qw -- "$color" <<<"$PALETTE16" || { echo "colour $color outside the 16 colours"; return 1; }
    done
    convert "$picture" -sample 50% -sample 200% "$blocks"
    [ "$(compare -metric AE "$picture" "$blocks" null: 2>&1)" = 0 ] \
        || { echo "2 x 2 blocks of more than one colour"; return 1; }
    convert "$DRAWINGS/$4-32.xpm" -sample 200% -background "$background" -flatten "$expected"
    [ "$(compare -metric AE "$picture" "$expected" null: 2>&1)" = 0 ] \
        || { echo "not the $4 drawing, doubled"; return 1; }
}

check_picture() { await "the $4 picture of '$1' at $2,$3, sharp" picture_is_sharp "$@"; }

case_sharp_pictures_at_twice_the_density() {
    CASE=pictures-at-factor-2
    export QT_SCALE_FACTOR=2
    open_clock '4210752,255\r\n'
    local opened=$?
    unset QT_SCALE_FACTOR
    [ $opened -eq 0 ] || return
    # Design positions in pixels, doubled.
    open_from_menu h " Help " 1
    check_picture " Help " 464 16 clock
    open_from_menu a " About TesvorClock ..." 1
    check_picture " About TesvorClock ..." 36 20 clock
    open_from_menu e " Tesvor" 1
    check_picture " Tesvor" 96 32 clock
    check_picture " Tesvor" 104 264 stop
    stop_clock
}

start_openbox
case_button_faces ""
case_button_faces fusion
case_button_faces windows
case_sharp_pictures_at_twice_the_density

finish
