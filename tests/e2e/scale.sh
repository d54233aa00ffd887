#!/bin/bash
# End-to-end cases of large scales: at twice the density, as the scale
# factor or as the font resolution asks for it, every window of the program,
# the colour dialog included, lies whole on a 1280 x 800 screen, title bar
# and frame included, so that all of its buttons can be reached. Set SHOTS
# to a folder to keep a picture of each screen.
# usage: scale.sh PATH/TO/tesvorclock
source "$(dirname "$0")/lib.sh"

# whole_on_screen TITLE: the window and its frame lie inside the screen.
whole_on_screen() {
    local id x y w h left right top bottom screen_w screen_h
    id=$(window "$1")
    [ -n "$id" ] || { visible_titles; return 1; }
    read -r x y w h <<<"$(client_geometry "$id")"
    read -r left right top bottom <<<"$(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
    [[ "$left$right$top$bottom" =~ ^[0-9]+$ ]] || { echo "'$1' has no frame extents yet"; return 1; }
    read -r screen_w screen_h <<<"$(xwininfo -root | awk '/Width/{w=$NF} /Height/{h=$NF} END{print w, h}')"
    if [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] \
        && [ $((x + w + right)) -le "$screen_w" ] && [ $((y + h + bottom)) -le "$screen_h" ]; then
        return 0
    fi
    echo "'$1' and its frame take $((x - left)),$((y - top)) to $((x + w + right)),$((y + h + bottom))" \
        "on a screen of $screen_w x $screen_h"
    return 1
}

# case_every_window_whole SETTING: the program's windows and then the
# colour dialog, opened with the environment setting.
case_every_window_whole() {
    CASE="whole windows at $1"
    export "${1?}"
    open_clock '4210752,255\r\n' || { unset "${1%%=*}"; return; }
    open_from_menu e " Tesvor" 1
    open_from_menu h " Help " 1
    open_from_menu a " About TesvorClock ..." 1
    local title
    for title in TesvorClock " Tesvor" " Help " " About TesvorClock ..."; do
        await "'$title' whole on the screen" whole_on_screen "$title"
    done
    screenshot "windows at $1"
    # The focus starts on "Digits".
    focus_window TesvorClock && xdotool key space
    if await "the colour dialog" has_window "Select Color"; then
        wait_painted "$(window "Select Color")" "a paint of the colour dialog"
        await "the colour dialog whole on the screen" whole_on_screen "Select Color"
        screenshot "colour dialog at $1"
        xdotool key Escape
        await "the colour dialog gone" no_window "Select Color"
    fi
    stop_clock
    unset "${1%%=*}"
}

start_openbox
case_every_window_whole QT_SCALE_FACTOR=2
case_every_window_whole QT_FONT_DPI=192
finish
