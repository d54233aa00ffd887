#!/bin/bash
# Wayland sessions. Under weston (headless, with XWayland) the clock goes to
# the session's X server, unless the user chose Wayland or there is no X
# server. Under mutter, whose XWayland honours program positions (nested in
# the X server the script is started under: headless weston has no input
# devices to open a menu with), the About window opens at its design place.
# usage: wayland.sh PATH/TO/tesvorclock
source "$(dirname "$0")/lib.sh"
# The program chooses its platform itself.
unset QT_QPA_PLATFORM
# The X server of the script, which mutter's window lives on.
OUTER_DISPLAY=$DISPLAY
OUTER_XAUTHORITY=${XAUTHORITY:-}

trap 'kill ${COMPOSITOR:-} ${SESSION_BUS:-} 2>/dev/null; cleanup' EXIT

# session RUNTIME SOCKET X_DISPLAY: the environment of a Wayland session.
session() {
    export XDG_RUNTIME_DIR=$1 WAYLAND_DISPLAY=$2 DISPLAY=$3 XDG_SESSION_TYPE=wayland
}

new_runtime_dir() {
    RUNTIME=$(mktemp -d -p "$WORK")
    chmod 700 "$RUNTIME"
}

start_weston() {
    new_runtime_dir
    XDG_RUNTIME_DIR=$RUNTIME weston --backend=headless-backend.so --xwayland --socket=wayland-tesvor \
        --width=1280 --height=800 --idle-time=0 --log="$RUNTIME/weston.log" >/dev/null 2>&1 &
    COMPOSITOR=$!
    wait_for "$BOUND" grep -q 'xserver listening on display' "$RUNTIME/weston.log" \
        || { echo "FAIL  weston did not start within $BOUND s: $(tail -5 "$RUNTIME/weston.log")"; exit 1; }
    session "$RUNTIME" wayland-tesvor \
        "$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$RUNTIME/weston.log")"
    wait_for "$BOUND" wm_announced || { echo "FAIL  weston's XWayland did not start within $BOUND s: $SEEN"; exit 1; }
}

stop_compositor() {
    kill "$COMPOSITOR" ${SESSION_BUS:-} 2>/dev/null
    wait "$COMPOSITOR" 2>/dev/null
    COMPOSITOR=""
    SESSION_BUS=""
}

# mutter starts its XWayland at once, on a display of its choice with an
# authority file of its own.
mutter_x_display() {
    local xwayland
    xwayland=$(pgrep -P "$COMPOSITOR" Xwayland) || return 1
    XAUTHORITY=$(ls "$RUNTIME"/.mutter-Xwaylandauth.* 2>/dev/null) || return 1
    X_DISPLAY=$(tr '\0' '\n' <"/proc/$xwayland/cmdline" | grep '^:')
}

start_mutter_compositor() {
    new_runtime_dir
    dbus-daemon --session --nofork --address="unix:path=$RUNTIME/bus" >/dev/null 2>&1 &
    SESSION_BUS=$!
    wait_for "$BOUND" test -S "$RUNTIME/bus" || { echo "FAIL  the session bus did not start within $BOUND s"; exit 1; }
    DISPLAY=$OUTER_DISPLAY XAUTHORITY=$OUTER_XAUTHORITY WAYLAND_DISPLAY= \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$RUNTIME/bus" XDG_RUNTIME_DIR=$RUNTIME HOME=$RUNTIME \
        mutter --wayland --nested --wayland-display=wayland-tesvor >"$RUNTIME/mutter.log" 2>&1 &
    COMPOSITOR=$!
    wait_for "$BOUND" mutter_x_display \
        || { echo "FAIL  mutter did not start within $BOUND s: $(tail -5 "$RUNTIME/mutter.log")"; exit 1; }
    # The wait tried it in a subshell: here its findings stay.
    mutter_x_display
    export XAUTHORITY
    session "$RUNTIME" wayland-tesvor "$X_DISPLAY"
    wait_for "$BOUND" wm_announced || { echo "FAIL  mutter's XWayland did not start within $BOUND s: $SEEN"; exit 1; }
}

# Qt on Wayland, with WAYLAND_DEBUG set, logs its requests; the clock
# window's title is one of them.
on_wayland() { grep -q 'set_title("TesvorClock")' "$DIR/stderr"; }

# platform NAME EXPECTED QT_QPA_PLATFORM DISPLAY: where the clock window
# goes, x or wayland; an empty value stands for a variable not set, as it
# does for Qt.
case_platform() {
    CASE=$1
    QT_QPA_PLATFORM=$3 DISPLAY=$4 WAYLAND_DEBUG=client start_clock '4210752,255\r\n'
    case $2 in
        x)
            if wait_for "$BOUND" has_window TesvorClock; then
                await "a client area of 161 x 62" at_geometry TesvorClock "- - 161 62"
            else
                fail "the clock window on the X display never came within $BOUND s; last seen: $SEEN; the program said: $(grep -v '^\[' "$DIR/stderr")"
            fi
            on_wayland && fail "the clock window went to Wayland"
            ;;
        wayland)
            wait_for "$BOUND" on_wayland \
                || fail "the clock window on Wayland never came within $BOUND s; the program said: $(grep -v '^\[' "$DIR/stderr" | tail -5)"
            has_window TesvorClock >/dev/null && fail "the clock window went to the X display"
            ;;
    esac
    kill -0 "$PID" 2>/dev/null || fail "the program ended: $(grep -v '^\[' "$DIR/stderr" | tail -5)"
    stop_clock
}

# weston as a window of the script's X server, its pointer driven there with
# xdotool: headless weston has no input devices. No panel, whose launcher a
# stray click would start.
start_weston_in_a_window() {
    new_runtime_dir
    printf '[shell]\npanel-position=none\n' >"$RUNTIME/weston.ini"
    XDG_RUNTIME_DIR=$RUNTIME DISPLAY=$OUTER_DISPLAY WAYLAND_DISPLAY= weston --backend=x11-backend.so \
        --use-pixman --width=800 --height=600 --socket=wayland-window --idle-time=0 \
        --config="$RUNTIME/weston.ini" --log="$RUNTIME/weston.log" >/dev/null 2>&1 &
    COMPOSITOR=$!
    wait_for "$BOUND" test -S "$RUNTIME/wayland-window" \
        || { echo "FAIL  weston did not start within $BOUND s: $(tail -5 "$RUNTIME/weston.log")"; exit 1; }
    wait_for "$BOUND" weston_window || { echo "FAIL  weston's window never came within $BOUND s"; exit 1; }
    WESTON_WINDOW=$(weston_window)
}

weston_window() {
    DISPLAY=$OUTER_DISPLAY xwininfo -root -children | awk '/"Weston Compositor - screen0"/{print $1; found = 1} END{exit !found}'
}

# The clock's client area in weston's window: the bounding box of its
# dark orange background, X Y W H.
clock_in_weston() { DISPLAY=$OUTER_DISPLAY "$SCREEN" find "$WESTON_WINDOW" '#C04000'; }

# weston's X11 window moves its pointer by the relative motion it sees:
# the pointer is pushed into the corners, where it stops, and then to the
# place. Each move is given a moment to arrive, as there is no state to
# wait for.
weston_pointer_to() {
    local point
    for point in "799 599" "0 0" "799 599" "0 0" "$1 $2"; do
        DISPLAY=$OUTER_DISPLAY xdotool mousemove --window "$WESTON_WINDOW" $point
        sleep 0.2
    done
}

# Qt draws the title bars itself under Wayland, with a maximise button on
# the fixed-size clock too. Pressed, it leaves the clock as it is and the
# program running (weston ended it before: "xdg_surface geometry does not
# match the configured maximized state").
case_maximise_on_wayland() {
    CASE=maximise-on-wayland
    QT_QPA_PLATFORM= DISPLAY= WAYLAND_DISPLAY=wayland-window XDG_RUNTIME_DIR=$RUNTIME \
        start_clock '4210752,255\r\n'
    await "the clock in weston's window" clock_in_weston || { stop_clock; return; }
    local x y w h
    read -r x y w h <<<"$SEEN"
    [ "$w x $h" = "161 x 62" ] || fail "the clock's client area is $w x $h"
    # Qt's title bar: 30 pixels above the client area, 3 each side; its
    # maximise button is the second from the right.
    weston_pointer_to $((x - 3 + w + 6 - 8 - 18 * 2 - 5 + 9)) $((y - 30 + 6 + 9))
    DISPLAY=$OUTER_DISPLAY xdotool click 1
    # A clock paints a frame each second: two of them show the program alive.
    local second=$(date +%s)
    await "two seconds after the press" eval '[ $(date +%s) -ge $((second + 2)) ]'
    kill -0 "$PID" 2>/dev/null || fail "the program ended: $(grep -i -m3 'error' "$DIR/stderr")"
    await "the clock still 161 x 62 at its place" eval '[ "$(clock_in_weston)" = "$x $y $w $h" ]'
    stop_clock
}

case_about_at_its_place() {
    CASE=about-under-mutter
    open_clock '4210752,255\r\n' || return
    open_from_menu a " About TesvorClock ..." 1
    await "the About window at 156,129, 181 x 65" at_geometry " About TesvorClock ..." "156 129 181 65"
    stop_clock
}

start_weston
case_platform xwayland x "" "$DISPLAY"
case_platform user-chose-wayland wayland wayland "$DISPLAY"
case_platform no-x-server wayland "" ""
stop_compositor

start_weston_in_a_window
case_maximise_on_wayland
stop_compositor

start_mutter_compositor
case_about_at_its_place
stop_compositor

finish
