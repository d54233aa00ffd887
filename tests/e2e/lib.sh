# Shared by the end-to-end scripts: the program in a folder of its own, on
# the X server the script is started under, driven only from outside with
# xdotool, wmctrl and xwininfo. A script sources this file, defines its
# cases, calls start_window_manager (or runs without a window manager) and
# ends with finish.
# usage of a script: [TESVOR_WINDOW_MANAGER=openbox|mutter] SCRIPT PATH/TO/tesvorclock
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
    [ -n "${BUS:-}" ] && kill "$BUS" 2>/dev/null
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

program_ended() { ! kill -0 "$PID"; }

# wait_for_exit SECONDS: waits for the program to end and sets EXIT_STATUS
# to its exit status, or to "running". Only this shell can collect the
# status: a subshell, as in $(...), never can.
wait_for_exit() {
    EXIT_STATUS=running
    wait_for "$1" program_ended || return
    wait "$PID"
    EXIT_STATUS=$?
    PID=""
}

# has_state TITLE STATE: whether the window's _NET_WM_STATE holds
# _NET_WM_STATE_<STATE>.
has_state() {
    xprop -id "$(window "$1")" _NET_WM_STATE | grep -qw "_NET_WM_STATE_$2"
}

# Taskbars list the normal windows that do not ask to be skipped.
in_taskbar() {
    xprop -id "$(window "$1")" _NET_WM_WINDOW_TYPE | grep -qw _NET_WM_WINDOW_TYPE_NORMAL \
        && ! has_state "$1" SKIP_TASKBAR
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

# Each right click at another spot than the one before: a second click at
# the same spot soon after the first would be a double click.
RIGHT_CLICKS=0
right_click_display() {
    xdotool windowactivate --sync "$1" windowraise "$1"
    sleep 0.2
    xdotool mousemove --window "$1" $((60 + RIGHT_CLICKS % 2 * 40)) 20 click 3
    RIGHT_CLICKS=$((RIGHT_CLICKS + 1))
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


# openbox announces itself before it handles map requests, and a window
# that asks to be mapped in between is never shown: a probe window tells
# when windows really get mapped.
wm_maps_windows() {
    xmessage -title "window manager probe" probe &
    local probe=$!
    wait_for 2 has_window "window manager probe"
    local mapped=$?
    kill "$probe" 2>/dev/null
    wait "$probe" 2>/dev/null
    return $mapped
}

# Starts openbox and waits until it maps windows.
start_openbox() {
    openbox >/dev/null 2>&1 &
    WM=$!
    wait_for 10 xprop -root _NET_SUPPORTING_WM_CHECK && wait_for 20 wm_maps_windows \
        || { echo "FAIL  openbox did not start"; exit 1; }
}

# Prints the summary and exits with the script's status.
finish() {
    if [ "$FAILURES" -eq 0 ]; then
        echo "end-to-end: all cases passed"
    else
        echo "end-to-end: $FAILURES failures"
        exit 1
    fi
}

# Starts mutter as the X11 window manager, on a session bus and in runtime
# and home folders of its own, and waits until it maps windows.
start_mutter() {
    mkdir -m 700 "$WORK/runtime" "$WORK/home"
    eval "$(dbus-launch --sh-syntax)" || { echo "FAIL  no session bus for mutter"; exit 1; }
    BUS=$DBUS_SESSION_BUS_PID
    XDG_RUNTIME_DIR="$WORK/runtime" HOME="$WORK/home" \
        mutter --x11 --replace --sm-disable >"$WORK/mutter.log" 2>&1 &
    WM=$!
    wait_for 10 xprop -root _NET_SUPPORTING_WM_CHECK && wait_for 20 wm_maps_windows \
        || { echo "FAIL  mutter did not start: $(tail -5 "$WORK/mutter.log")"; exit 1; }
}

# Starts the window manager named by TESVOR_WINDOW_MANAGER, openbox unless
# it names another.
WINDOW_MANAGER=${TESVOR_WINDOW_MANAGER:-openbox}
start_window_manager() {
    case "$WINDOW_MANAGER" in
        openbox) start_openbox ;;
        mutter) start_mutter ;;
        *) echo "FAIL  unknown window manager '$WINDOW_MANAGER'"; exit 1 ;;
    esac
    echo "window manager: $WINDOW_MANAGER"
}
