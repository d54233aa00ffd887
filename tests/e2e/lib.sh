# Shared by the end-to-end scripts: the program in a folder of its own, on
# the X server the script is started under, driven only from outside with
# xdotool, wmctrl and xwininfo, and watched with screen.py. A script sources
# this file, defines its cases, calls start_window_manager (or runs without
# a window manager) and ends with finish.
#
# Every step waits for the state it needs (a window mapped and painted, the
# focus in it, a pixel of a colour, a file written) and never for a fixed
# time. The waits end at BOUND seconds, which only a fault reaches, and then
# say which state never came and what they saw last.
# usage of a script: SCRIPT PATH/TO/tesvorclock (e2e.sh and windowmanager.sh
# also take TESVOR_WINDOW_MANAGER=openbox|mutter)
set -u
# The cases need the real X server that the script is started under.
export QT_QPA_PLATFORM=xcb

PROGRAM=$1
WORK=$(mktemp -d)
chmod 755 "$WORK"
# The programs of a script keep their reminder, settings and sockets in
# folders of the script's own: never the user's, nor another script's.
export XDG_STATE_HOME="$WORK/xdg-state" XDG_CONFIG_HOME="$WORK/xdg-config" XDG_RUNTIME_DIR="$WORK/xdg-runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
FAILURES=0
CASE=""
PID=""
SCREEN="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/screen.py"
KEYMAP="$(dirname "$SCREEN")/keymap.py"
# Far longer than any state takes to come, even while other work keeps the
# machine busy.
BOUND=30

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

# wait_for SECONDS COMMAND...: retries the command until it succeeds, for
# at most SECONDS; SEEN holds what its last try printed.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until SEEN=$("$@" 2>&1); do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.2
    done
}

# await [-t SECONDS] WHAT COMMAND...: waits for the state WHAT, which the
# command tests and, when it does not hold, describes; the case fails if
# it has not come within BOUND (or SECONDS) seconds.
await() {
    local bound=$BOUND
    [ "$1" = -t ] && { bound=$2; shift 2; }
    local what=$1
    shift
    wait_for "$bound" "$@" && return 0
    fail "$what never came within $bound s; last seen: ${SEEN:-nothing}"
    return 1
}

# The visible windows whose title is exactly $1, one id a line.
windows_titled() {
    xdotool search --onlyvisible --name "^$(printf '%s' "$1" | sed 's/[].[*^$()+?{}|\\]/\\&/g')\$" 2>/dev/null
}
window() { windows_titled "$1" | head -1; }
window_count() { windows_titled "$1" | wc -l; }
title_of() { xdotool getwindowname "$1" 2>/dev/null; }

visible_titles() {
    local id titles=""
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        titles+="'$(title_of "$id")' "
    done
    echo "visible windows: ${titles:-none}"
}

# The window predicates say what they saw when they do not hold.
has_window() { [ -n "$(window "$1")" ] || { visible_titles; return 1; }; }
no_window() { [ -z "$(window "$1")" ] || { echo "'$1' is still visible"; return 1; }; }

# is_active TITLE: the window manager names the window active.
is_active() {
    local active
    active=$(xdotool getactivewindow 2>/dev/null)
    [ -n "$active" ] && [ "$active" = "$(window "$1")" ] && return 0
    echo "the active window is '$(title_of "$active")'"
    return 1
}

# has_focus TITLE: the window is active and keys typed go to it.
has_focus() {
    is_active "$1" || return 1
    local focus
    focus=$(xdotool getwindowfocus 2>/dev/null)
    [ "$focus" = "$(window "$1")" ] && return 0
    echo "'$1' is active, the keyboard focus is in '$(title_of "$focus")'"
    return 1
}

# The clock window's display, frame included, which repaints every second.
DISPLAY_WIDGET="9 9 143 23"

# wait_painted WINDOW WHAT: the program paints the window in answer to an
# Expose, after handling what it was sent before; that paint shows the
# window drawn and the program caught up. The display's paints of each
# second do not count.
wait_painted() {
    local seen ignore=()
    [ "$1" = "${CLOCK:-}" ] && ignore=(--ignore $DISPLAY_WIDGET)
    seen=$("$SCREEN" painted "$1" "$BOUND" "${ignore[@]}" 2>&1) && return 0
    fail "$2 never came within $BOUND s; last seen: $seen"
    return 1
}

# focus_window TITLE: activates the window as a taskbar does and waits until
# keys typed reach it.
focus_window() {
    local id
    id=$(window "$1")
    [ -n "$id" ] || { fail "no window '$1' to activate: $(visible_titles)"; return 1; }
    xdotool windowactivate "$id" 2>/dev/null
    await "the keyboard focus in '$1'" has_focus "$1" || return 1
    wait_painted "$id" "a paint of '$1' with the focus"
}

# start_clock PREFERENCES: copies the program into a folder of its own with
# a pref.ini made by printf from PREFERENCES, copied from the file after
# "file:", or none when empty; starts it from another current directory.
# CLOCK_LOCALE, when set, is the program's LC_ALL alone: the machine need
# not have that locale generated, and the tools that drive the program keep
# their own.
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
        # A folder that its user cannot write to, holding a pref.ini that it
        # can; the user's home is RUN_HOME.
        chown "$RUN_AS" "$DIR/pref.ini"
        chmod 555 "$DIR"
        (cd / && exec setpriv --reuid="$RUN_AS" --regid="$(id -g "$RUN_AS")" --clear-groups \
            env HOME="${RUN_HOME:-$WORK}" XDG_CONFIG_HOME= XDG_STATE_HOME= XDG_RUNTIME_DIR= \
            "$DIR/tesvorclock" 2>"$DIR/stderr") &
    else
        (cd / && if [ -n "${CLOCK_LOCALE:-}" ]; then export LC_ALL=$CLOCK_LOCALE; fi \
            && exec "$DIR/tesvorclock" 2>"$DIR/stderr") &
    fi
    PID=$!
}

# The pointer in a corner of the screen, where no window of the program
# opens: resting over the display it would bring up a tooltip in front of
# the clock window's buttons.
pointer_aside() {
    local width height
    read -r width height <<<"$(xwininfo -root | awk '/Width/{w=$NF} /Height/{h=$NF} END{print w, h}')"
    await "the pointer in a corner of the screen" pointer_on root $((width - 10)) $((height - 10))
}

# open_clock PREFERENCES: starts the program and waits for its clock window,
# mapped and painted.
open_clock() {
    pointer_aside
    start_clock "$1"
    if ! wait_for "$BOUND" has_window TesvorClock; then
        fail "the clock window never came within $BOUND s; last seen: $SEEN; the program said: $(cat "$DIR/stderr")"
        stop_clock
        return 1
    fi
    CLOCK=$(window TesvorClock)
    wait_painted "$CLOCK" "a paint of the clock window" || { stop_clock; return 1; }
}

# Ends the program if it still runs and checks that it is gone.
stop_clock() {
    if [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null; then
        kill "$PID"
        wait "$PID" 2>/dev/null
    fi
    PID=""
}

program_ended() { ! kill -0 "$PID" 2>/dev/null || { echo "the program still runs"; return 1; }; }

# wait_for_exit: waits up to BOUND for the program to end and sets
# EXIT_STATUS to its exit status, or to "running". Only this shell can
# collect the status: a subshell, as in $(...), never can.
wait_for_exit() {
    EXIT_STATUS=running
    wait_for "$BOUND" program_ended || return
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

# at_geometry TITLE "X Y W H": the window's client area there, that large;
# an X or Y of - stands for any.
at_geometry() {
    local x y w h want_x want_y want_w want_h
    read -r x y w h <<<"$(client_geometry "$(window "$1")")"
    read -r want_x want_y want_w want_h <<<"$2"
    [ "$want_x" = - ] && want_x=$x
    [ "$want_y" = - ] && want_y=$y
    [ "$x $y $w $h" = "$want_x $want_y $want_w $want_h" ] && return 0
    echo "'$1' at $x,$y, $w x $h"
    return 1
}

# file_holds FILE TEXT: the file holds exactly the text that printf makes of TEXT.
file_holds() {
    cmp -s "$1" <(printf "$2") && return 0
    echo "$1 holds: $(od -An -c "$1" 2>&1 | tr -s ' ')"
    return 1
}

# The colour of one pixel of a window, as #RRGGBB, read without a grab.
pixel() { "$SCREEN" pixel "$@"; }

# await_screen WHAT WINDOW CONDITION...: waits until the window (or the
# rectangle that --region names) shows what the conditions of
# `screen.py wait` ask for.
await_screen() {
    local what=$1 seen
    shift
    seen=$("$SCREEN" wait "$1" "$BOUND" "${@:2}" 2>&1) && return 0
    fail "$what never came within $BOUND s; ${seen}"
    return 1
}

# wait_pixel WINDOW X Y #RRGGBB WHAT
wait_pixel() { await_screen "$5" "$1" --region "$2" "$3" 1 1 --color "$4"; }

# The display area of the clock window: left, top, width, height.
DISPLAY_AREA="10 10 141 21"

# wait_display_color WINDOW #RRGGBB WHAT: pixels of the colour on the display.
wait_display_color() { await_screen "$3" "$1" --region $DISPLAY_AREA --contains "$2"; }

# display_snapshot WINDOW PICTURE: the display area, to compare over time.
display_snapshot() {
    local seen
    seen=$("$SCREEN" save "$1" "$2" $DISPLAY_AREA 2>&1) || fail "the display cannot be read: $seen"
}

# wait_display_changed WINDOW PICTURE WHAT: the display differs from the picture.
wait_display_changed() { await_screen "$3" "$1" --region $DISPLAY_AREA --differs "$2"; }

# screenshot NAME: the whole screen as NAME.png in $SHOTS, for a person to
# look at, when SHOTS names a folder.
screenshot() {
    [ -n "${SHOTS:-}" ] || return 0
    "$SCREEN" save root "$WORK/screen.ppm" && convert "$WORK/screen.ppm" "$SHOTS/$1.png"
}

# keys_for CHARACTERS: a key of its own for each character that the
# keyboard map lacks, before xdotool types them (see keymap.py).
keys_for() {
    local seen
    seen=$("$KEYMAP" "$1" 2>&1) || fail "no keys for '$1': $seen"
}

# Whether one of the program's popup menus is open: the window manager
# does not manage them, so they are the program's override-redirect windows.
menu_open() {
    local id
    for id in $(xdotool search --onlyvisible --classname tesvorclock 2>/dev/null); do
        xwininfo -id "$id" | grep -q 'Override Redirect State: yes' && return 0
    done
    echo "no popup window of the program is mapped"
    return 1
}

# pointer_on WINDOW X Y: moves the pointer to X,Y of the window, or of the
# screen for root; whether it is there, over the window and not over
# another one in front of it.
pointer_on() {
    if [ "$1" = root ]; then
        xdotool mousemove "$2" "$3"
    else
        xdotool mousemove --window "$1" "$2" "$3"
    fi && "$SCREEN" pointer-at "$1" "$2" "$3"
}

# click WINDOW X Y [BUTTON]: a click at X,Y of the window, once the pointer
# is there and the window in front.
click() {
    await "the pointer at $2,$3 of '$(title_of "$1")'" pointer_on "$1" "$2" "$3" || return 1
    xdotool click "${4:-1}"
}

# Each right click at another spot than the one before: a second click at
# the same spot soon after the first would be a double click.
RIGHT_CLICKS=0
right_click_display() {
    focus_window "$(title_of "$1")" || return 1
    xdotool windowraise "$1"
    click "$1" $((60 + RIGHT_CLICKS % 2 * 40)) 20 3 || return 1
    RIGHT_CLICKS=$((RIGHT_CLICKS + 1))
    await "a menu after a right click" menu_open
}

menu_command() {
    right_click_display "$1" || return 1
    xdotool key "$2"
}

# keyboard_menu_command OPEN_KEYS ITEM_KEY: the menu opened from the
# keyboard (shift+F10, Menu) in the focused window, an item chosen by its
# access key.
keyboard_menu_command() {
    xdotool key "$1"
    await "a menu after $1" menu_open || return 1
    xdotool key "$2"
}

# open_from_menu KEY TITLE ROUND: chooses a menu item by its access key;
# the window it shows must be visible, active and painted. Waiting for that
# also lets the window manager finish with it before the next click.
open_from_menu() {
    menu_command "$CLOCK" "$1" || return 1
    await "the window '$2' (round $3)" has_window "$2" || return 1
    await "the window '$2' active (round $3)" is_active "$2" || return 1
    wait_painted "$(window "$2")" "a paint of '$2' (round $3)"
}

# dismiss_with_enter TITLE: Enter in the box until it goes, as a user who
# reads it first: the box of a reminder lets no key of its first second
# dismiss it. Enter is pressed only while the box is the active window, and
# each press gets a second for the box to go.
dismiss_with_enter() {
    focus_window "$1" || return 1
    local id deadline=$((SECONDS + BOUND))
    id=$(window "$1")
    while [ $SECONDS -lt $deadline ]; do
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$id" ] && xdotool key Return
        wait_for 1 no_window "$1" && return 0
    done
    fail "the box '$1' never went with Enter within $BOUND s; last seen: $SEEN"
    return 1
}

# arm_reminder HH:MM MESSAGE: through the clock's menu, as a user arms one.
arm_reminder() {
    open_from_menu e " Tesvor" 1 || return 1
    local form
    form=$(window " Tesvor")
    xdotool type --delay 50 "$1"
    click "$form" 200 100 || return 1
    xdotool type --delay 20 "$2"
    click "$form" 68 148 || return 1
    await "the reminder window hidden by go" no_window " Tesvor"
}

# The reminder's box comes while the program runs on its hidden window
# alone; dismissed, it ends the program with status 0.
reminder_ends_the_program() {
    await -t $REMINDER_BOUND "the reminder box" has_window "Reminder !!" || { stop_clock; return 1; }
    kill -0 "$PID" 2>/dev/null || fail "the program ended before the box was dismissed"
    await "the reminder box active" is_active "Reminder !!"
    dismiss_with_enter "Reminder !!"
    wait_for_exit
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after the box"
    stop_clock
}

# end_program SIGNAL: sends it and collects the program.
end_program() {
    kill "-$1" "$PID"
    wait "$PID" 2>/dev/null
    PID=""
}

seconds_below() {
    local second
    second=$(date +%S)
    [ "$second" -lt "$1" ] && return 0
    echo "second $second of the minute"
    return 1
}

# A time typed now for the current minute must still lie ahead when it is
# armed a few steps later: waits on the wall clock for a minute's first 50
# seconds. Then the box of a reminder so armed comes within a minute.
wait_early_in_minute() { await "the first 50 seconds of a minute" seconds_below 50; }
REMINDER_BOUND=$((60 + BOUND))

# The reminder the program keeps while it is armed, and whether it is there.
KEPT="$XDG_STATE_HOME/tesvorclock/reminder.json"
kept() { [ -s "$KEPT" ] || { echo "$KEPT is not there"; return 1; }; }
not_kept() { [ ! -e "$KEPT" ] || { echo "$KEPT is still there: $(grep '"message"' "$KEPT")"; return 1; }; }

# The window manager is there once it answers a probe: openbox announces
# itself before it handles map requests, and a window that asks to be
# mapped in between is never shown. A probe that does not show soon is left
# and another started.
wm_maps_windows() {
    local probes=() deadline=$((SECONDS + BOUND)) next=$SECONDS mapped=1
    while [ $SECONDS -lt $deadline ]; do
        if [ $SECONDS -ge $next ]; then
            xmessage -title "window manager probe" probe >/dev/null 2>&1 &
            probes+=($!)
            next=$((SECONDS + 5))
        fi
        [ -n "$(window "window manager probe")" ] && { mapped=0; break; }
        sleep 0.2
    done
    kill "${probes[@]}" 2>/dev/null
    wait "${probes[@]}" 2>/dev/null
    return $mapped
}

# A window manager announces itself with a window named on the root window.
wm_announced() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>&1)
    grep -q 'window id' <<<"$check" || { echo "$check"; return 1; }
}

# start_wm NAME LOG COMMAND...: starts the window manager and waits until it
# maps windows.
start_wm() {
    local name=$1 log=$2
    shift 2
    "$@" >"$log" 2>&1 &
    WM=$!
    wait_for "$BOUND" wm_announced \
        || { echo "FAIL  $name never announced itself within $BOUND s: $SEEN; $(tail -5 "$log")"; exit 1; }
    wm_maps_windows || { echo "FAIL  $name mapped no window within $BOUND s: $(tail -5 "$log")"; exit 1; }
}

# Starts openbox and waits until it maps windows.
start_openbox() { start_wm openbox "$WORK/openbox.log" openbox; }

# run_cases NAME...: runs case_NAME for each, or only the one that
# TESVOR_CASE names, as CTest asks when it runs a script's cases side by side.
run_cases() {
    local name ran=0
    for name in "$@"; do
        [ -z "${TESVOR_CASE:-}" ] || [ "$TESVOR_CASE" = "$name" ] || continue
        "case_$name"
        ran=1
    done
    [ $ran -eq 1 ] || { CASE=$TESVOR_CASE; fail "there is no such case"; }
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
        start_wm mutter "$WORK/mutter.log" mutter --x11 --replace --sm-disable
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
