#!/bin/bash
# What a screen-reader user hears, with Orca as the listener: the real
# program and a real Orca on a private session bus with its own AT-SPI bus,
# Orca speaking into its log instead of a synthesizer. One walk through the
# windows by keyboard: the colour dialog's grid by its colour names, the
# colour reached by the arrow keys confirmed by Enter, the time on Tab, the
# date after the mode button, nothing while the display ticks, the menu's
# first item on Shift+F10 and still there for Where Am I, the Help text,
# About's title and version, the warning's box without a name for its row
# of buttons, the alarm time field after it, and arming said with its time,
# also with the clock window closed.
# usage: screenreader.sh PATH/TO/tesvorclock

# A session bus of its own, so that runs never meet another desktop's; it
# starts the accessibility bus and its registry on demand, in folders of
# this run, which the services it starts inherit.
if [ -z "${TESVOR_PRIVATE_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "FAIL  dbus-run-session is missing"; exit 1; }
    command -v orca >/dev/null || { echo "FAIL  orca is missing"; exit 1; }
    private=$(mktemp -d)
    mkdir -p "$private/home" "$private/runtime"
    chmod 700 "$private/runtime"
    TESVOR_PRIVATE_BUS=1 HOME=$private/home XDG_RUNTIME_DIR=$private/runtime \
        XDG_CONFIG_HOME=$private/home/.config XDG_DATA_HOME=$private/home/.local/share \
        XDG_CACHE_HOME=$private/home/.cache GSETTINGS_BACKEND=memory \
        dbus-run-session -- bash "$0" "$@"
    status=$?
    rm -rf "$private"
    exit $status
fi
source "$(dirname "$0")/lib.sh"

PREFS="$WORK/orca"
ORCA_LOG="$WORK/orca-debug.log"
SPEECH="$WORK/orca-speech.log"
ORCA=""

# Orca speaks into its log: no synthesizer, braille, sounds or key echo. Its
# customizations make the log line-buffered, let it run beside another
# test's Orca (each has its own buses), and copy each utterance into a file
# of its own.
write_orca_settings() {
    mkdir -p "$PREFS"
    cat >"$PREFS/user-settings.conf" <<'JSON'
{
  "general": {
    "speechServerFactory": "",
    "enableSpeech": true,
    "enableBraille": false,
    "enableSound": false,
    "enableKeyEcho": false,
    "enableEchoByCharacter": false,
    "enableEchoByWord": false,
    "enableTutorialMessages": false,
    "profile": ["Default", "default"],
    "activeProfile": ["Default", "default"],
    "startingProfile": ["Default", "default"]
  },
  "profiles": {"default": {"profile": ["Default", "default"]}},
  "pronunciations": {},
  "keybindings": {}
}
JSON
    cat >"$PREFS/orca-customizations.py" <<'PY'
import logging, os, sys
import orca.debug as debug
main = sys.modules.get("__main__")
if main is not None and hasattr(main, "otherOrcas"):
    main.otherOrcas = lambda: []
if debug.debugFile:
    debug.debugFile.reconfigure(line_buffering=True)
handler = logging.FileHandler(os.environ["TESVOR_SPEECH_LOG"])
handler.setFormatter(logging.Formatter("%(message)s"))
logging.getLogger("speech").addHandler(handler)
PY
    : >"$SPEECH"
}

a11y_bus_address() {
    dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress
}

orca_ready() {
    grep -q 'ORCA: Starting registry' "$ORCA_LOG" 2>/dev/null && return 0
    kill -0 "$ORCA" 2>/dev/null || { echo "Orca ended: $(tail -3 "$WORK/orca.out")"; return 1; }
    echo "Orca is starting: $(tail -1 "$ORCA_LOG" 2>/dev/null)"
    return 1
}

# Without Orca there is nobody to listen: the test ends here.
start_orca() {
    wait_for "$BOUND" a11y_bus_address \
        || { echo "FAIL  the accessibility bus did not start within $BOUND s (at-spi2-core): $SEEN"; exit 1; }
    write_orca_settings
    TESVOR_SPEECH_LOG=$SPEECH orca -u "$PREFS" --debug-file="$ORCA_LOG" >"$WORK/orca.out" 2>&1 &
    ORCA=$!
    wait_for $((3 * BOUND)) orca_ready || { echo "FAIL  Orca did not start within $((3 * BOUND)) s: $SEEN"; exit 1; }
}

orca_ended() { ! kill -0 "$ORCA" 2>/dev/null || { echo "Orca still runs"; return 1; }; }

# Orca at times never runs its SIGTERM handler, its main loop asleep in
# poll: what it said is in its log already, so it is killed after BOUND.
stop_orca() {
    [ -n "$ORCA" ] && kill "$ORCA" 2>/dev/null || return 0
    if ! wait_for "$BOUND" orca_ended; then
        echo "note: Orca did not end within $BOUND s of SIGTERM; killed"
        kill -KILL "$ORCA" 2>/dev/null
    fi
    wait "$ORCA" 2>/dev/null
    ORCA=""
}

# What Orca said since the last mark.
MARK=0
mark() { MARK=$(stat -c %s "$SPEECH"); }
said_since_mark() { tail -c +$((MARK + 1)) "$SPEECH"; }

# heard PATTERN: Orca has said something matching the extended regular
# expression since the last mark.
heard() {
    said_since_mark | grep -Eq -- "$1" && return 0
    echo "Orca said: $(said_since_mark | tr '\n' '|')"
    return 1
}

# hear WHAT PATTERN: waits until Orca says it.
hear() { await "Orca saying $1" heard "$2"; }

case_walk_by_keyboard() {
    CASE=screen-reader
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 open_clock '4210752,255\r\n' || return
    focus_window TesvorClock || { stop_clock; return; }
    # The display shows the time from its first second on.
    wait_display_color "$CLOCK" '#FF0000' "the time on the display" || { stop_clock; return; }

    # "Digits" opens the colour dialog at black; an arrow key chooses the
    # colour it lands on, which Orca names, and Enter confirms it.
    mark
    xdotool key space
    await "the colour dialog" has_window "Select Color" || { stop_clock; return; }
    hear "the colour dialog's grid at black" "Basic colors.*|List with 48 items.*|black"
    mark
    xdotool key Right
    hear "the colour reached by the arrow key" "^SPEECH OUTPUT: 'red.'"
    xdotool key Return
    await "the colour dialog gone" no_window "Select Color" || { stop_clock; return; }
    await "the red (170) digits saved" file_holds "$DIR/pref.ini" '4210752,170\r\n'
    await "the focus back in the clock" has_focus TesvorClock || { stop_clock; return; }

    # Tab goes round the three buttons to the display, which says the time.
    mark
    xdotool key Tab Tab Tab
    hear "the time on the display" "Time: [0-9]{1,2}[^0-9][0-9]{2}[^0-9][0-9]{2}"

    # The display ticks on with the focus in it: nothing is said over three ticks.
    mark
    local tick
    for tick in 1 2 3; do
        display_snapshot "$CLOCK" "$WORK/tick.ppm"
        wait_display_changed "$CLOCK" "$WORK/tick.ppm" "tick $tick of the focused display" || { stop_clock; return; }
    done
    said_since_mark | grep -q . && fail "Orca spoke while the display ticked: $(said_since_mark | tr '\n' '|')"

    # Back to the mode button: its press says the date, once.
    xdotool key shift+Tab
    mark
    xdotool key space
    hear "the date after the mode button" "Date: [^']*[0-9]"
    [ "$(said_since_mark | grep -c 'Date: ')" -eq 1 ] || fail "the date was said more than once: $(said_since_mark)"
    xdotool key space

    # Shift+F10 opens the menu with its first item highlighted and said;
    # Orca stays there: Where Am I names the item and its place.
    mark
    xdotool key shift+F10
    hear "the menu's first item" "Tesvor"
    await "the menu" menu_open || { stop_clock; return; }
    mark
    xdotool key KP_Enter
    hear "Where Am I on the menu's first item" "1 of 3"
    heard "Tesvor" || fail "Where Am I did not name the item"
    said_since_mark | grep -q "frame" && fail "Orca left the menu for the window: $(said_since_mark | tr '\n' '|')"
    xdotool key Escape

    # Help from the menu: its text is read as the window opens.
    mark
    keyboard_menu_command shift+F10 h || { stop_clock; return; }
    await "the Help window" has_window " Help " || { stop_clock; return; }
    hear "the Help text" "Electronic Date/Time Clock"
    wmctrl -c " Help " -F

    # About says its title and version as it opens.
    focus_window TesvorClock || { stop_clock; return; }
    mark
    keyboard_menu_command shift+F10 a || { stop_clock; return; }
    await "the About window" has_window " About TesvorClock ..." || { stop_clock; return; }
    hear "About's title and version" "TesvorClock, Version 1\.0"
    wmctrl -c " About TesvorClock ..." -F

    # The reminder's go button without a time warns; once the warning is
    # dismissed, the focus is back in the reminder window.
    focus_window TesvorClock || { stop_clock; return; }
    keyboard_menu_command shift+F10 e || { stop_clock; return; }
    await "the reminder window with the focus" has_focus " Tesvor" || { stop_clock; return; }
    mark
    xdotool key Tab Tab space
    await "the warning" has_window "You must Set the Timer !!" || { stop_clock; return; }
    hear "the warning" "You must Set the Timer"
    hear "the warning's button" "OK push button"
    said_since_mark | grep -q "panel" && fail "the box named its row of buttons: $(said_since_mark | tr '\n' '|')"
    mark
    xdotool key Return
    await "the warning gone" no_window "You must Set the Timer !!"
    await "the focus back in the reminder window" has_focus " Tesvor"
    hear "the focus in the alarm time field" "Set Alarm Time 00:00 to 23:59 text"

    # Go with a time, twelve hours away, hides the window and says so once,
    # with the time; nothing shows.
    local alarm
    alarm=$(date -d '+12 hours' +%H:%M)
    xdotool type "$alarm"
    mark
    xdotool key Tab Tab space
    await "the reminder window hidden" no_window " Tesvor"
    hear "arming" "Reminder set for ${alarm%%:*}.${alarm##*:}"
    await "the focus in the clock" has_focus TesvorClock
    [ "$(said_since_mark | grep -c 'Reminder set for')" -eq 1 ] \
        || fail "arming was said other than once: $(said_since_mark | tr '\n' '|')"
    [ "$(visible_titles)" = "visible windows: 'TesvorClock' " ] || fail "a window showed on arming: $(visible_titles)"
    stop_clock
}

# With the clock closed, no window of the program takes the focus after
# go: the hidden reminder window says it all the same.
case_arming_with_the_clock_closed() {
    CASE=arming-alone
    # The reminder the walk armed was kept when its program was ended; it
    # would come back here with its own alarm time in the field.
    rm -rf "$XDG_STATE_HOME/tesvorclock" "$XDG_CONFIG_HOME/autostart"
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 open_clock '4210752,255\r\n' || return
    focus_window TesvorClock || { stop_clock; return; }
    keyboard_menu_command shift+F10 e || { stop_clock; return; }
    await "the reminder window with the focus" has_focus " Tesvor" || { stop_clock; return; }
    wmctrl -c TesvorClock -F
    await "the clock closed" no_window TesvorClock || { stop_clock; return; }
    focus_window " Tesvor" || { stop_clock; return; }
    local alarm
    alarm=$(date -d '+12 hours' +%H:%M)
    xdotool type "$alarm"
    mark
    xdotool key Tab Tab space
    await "the reminder window hidden" no_window " Tesvor"
    hear "arming with the clock closed" "Reminder set for ${alarm%%:*}.${alarm##*:}"
    stop_clock
}

start_openbox
start_orca
case_walk_by_keyboard
case_arming_with_the_clock_closed
stop_orca
echo "Orca said:"
sed 's/^/  /' "$SPEECH"
finish
