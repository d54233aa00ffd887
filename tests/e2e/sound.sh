#!/bin/bash
# The beep heard through a real sound server: a private PulseAudio whose
# default sink is a null sink, its monitor recorded with parec. Without a
# sound server, or with one that never answers, the boxes still come at
# once and the X bell rings instead.
# usage: sound.sh PATH/TO/tesvorclock
source "$(dirname "$0")/lib.sh"

# The recording: 16-bit mono samples.
RATE=16000
BYTES_PER_SECOND=$((RATE * 2))
# Louder than any rounding noise of the resampler.
LOUD=300

# Everything the sound server and its clients share stays in $WORK.
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run"
export PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
mkdir -p -m 700 "$HOME" "$XDG_RUNTIME_DIR"
RECORDING="$WORK/monitor.raw"
trap 'kill ${RECORDER:-} ${PULSE:-} ${BELLS_WATCH:-} ${SILENT:-} 2>/dev/null; cleanup' EXIT

start_pulseaudio() {
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
        --log-target=file:"$WORK/pulseaudio.log" \
        -L "module-null-sink sink_name=bell_sink" -L module-native-protocol-unix &
    PULSE=$!
    wait_for "$BOUND" pactl set-default-sink bell_sink \
        || { echo "FAIL  pulseaudio did not start within $BOUND s: $SEEN; $(cat "$WORK/pulseaudio.log")"; exit 1; }
    parec -d bell_sink.monitor --raw --format=s16le --rate=$RATE --channels=1 --latency-msec=20 \
        >"$RECORDING" &
    RECORDER=$!
    wait_for "$BOUND" test -s "$RECORDING" || { echo "FAIL  parec recorded nothing within $BOUND s"; exit 1; }
}

# Counts the X server's bells: xkbevd writes a line for each, and one as
# soon as it is ready.
start_bell_watch() {
    printf 'Bell() shell "echo bell >> %s"\n' "$WORK/bells" >"$WORK/xkbevd.cf"
    xkbevd -cfg "$WORK/xkbevd.cf" >/dev/null 2>&1 &
    BELLS_WATCH=$!
    wait_for "$BOUND" test -s "$WORK/bells" || { echo "FAIL  xkbevd did not start within $BOUND s"; exit 1; }
}
x_bells() { wc -l <"$WORK/bells"; }
x_bells_above() { [ "$(x_bells)" -gt "$1" ] || { echo "$(x_bells) lines of xkbevd"; return 1; }; }

recorded_bytes() { local size; size=$(stat -c %s "$RECORDING"); echo $((size / 2 * 2)); }

# The byte offset of the first loud sample at or after the offset $1.
first_sound_from() {
    tail -c +$(($1 + 1)) "$RECORDING" | od -An -v -t d2 -w2 \
        | awk -v from="$1" -v loud=$LOUD '($1 > loud || -$1 > loud) {print from + 2 * (NR - 1); exit}'
}
sound_from() {
    [ -n "$(first_sound_from "$1")" ] && return 0
    echo "silence in the $(($(recorded_bytes) - $1)) bytes recorded since"
    return 1
}

# open_reminder: the clock and its reminder window, the focus in the alarm time.
open_reminder() {
    open_clock '4210752,255\r\n' || return
    open_from_menu e " Tesvor" 1 || { stop_clock; return 1; }
    FORM=$(window " Tesvor")
    focus_window " Tesvor" || { stop_clock; return 1; }
}
press_go() { click "$FORM" 68 148; }

# dismiss TITLE: the box comes by itself in front; Return closes it, at the
# recording's offset DISMISSED.
dismiss() {
    await "the box '$1'" has_window "$1" || return 1
    await "the box '$1' active" is_active "$1"
    DISMISSED=$(recorded_bytes)
    dismiss_with_enter "$1"
}

# arm_now: types the current minute, never in its last seconds, and arms.
arm_now() {
    focus_window " Tesvor" && click "$FORM" 68 113 || return 1
    wait_early_in_minute
    xdotool type --delay 50 "$(date +%-H:%M)"
    xdotool key Tab type "Wake up"
    press_go
    await "the reminder window hidden by go" no_window " Tesvor"
}

milliseconds() { echo $(($1 * 1000 / BYTES_PER_SECOND)); }

# heard NAME ACTION TITLE WHEN: ACTION brings up the box TITLE; its beep is
# heard after-the-box is dismissed, or with-the-box: while it shows, before
# anyone dismisses it.
case_heard() {
    CASE=$1
    open_reminder || return
    local before start
    before=$(recorded_bytes)
    "$2"
    await "the box '$3'" has_window "$3" || { stop_clock; return; }
    case $4 in
        after-the-box)
            dismiss "$3"
            await "the beep after the box" sound_from "$before" || { stop_clock; return; }
            start=$(first_sound_from "$before")
            [ "$start" -ge "$DISMISSED" ] \
                || fail "the beep began $(milliseconds $((DISMISSED - start))) ms before the box was dismissed"
            ;;
        with-the-box)
            await "the beep while the box shows" sound_from "$before" || { stop_clock; return; }
            has_window "$3" >/dev/null || fail "the box '$3' went away by itself"
            dismiss "$3"
            ;;
    esac
    stop_clock
}

case_heard_not_x_bell() {
    local bells
    bells=$(x_bells)
    case_heard warning-heard press_go "You must Set the Timer !!" after-the-box
    case_heard reminder-heard arm_now "Reminder !!" with-the-box
    CASE=no-x-bell
    [ "$(x_bells)" -eq "$bells" ] || fail "the X bell rang besides the sound"
}

# A server that accepts connections and never answers.
start_silent_server() {
    python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen()
time.sleep(3600)' "$1" &
    SILENT=$!
    wait_for "$BOUND" test -S "$1" || { echo "FAIL  the silent server did not start within $BOUND s"; exit 1; }
}

# fallback NAME SERVER BELL: the warning twice and the reminder come at
# once; the program ends when its last box is dismissed; with BELL x-bell,
# the X bell rings for each of the three beeps.
case_fallback() {
    CASE=$1
    local bells
    bells=$(x_bells)
    PULSE_SERVER=$2 open_reminder || return
    press_go
    dismiss "You must Set the Timer !!"
    press_go
    dismiss "You must Set the Timer !!"
    arm_now
    wmctrl -c TesvorClock -F
    await "the clock window closed" no_window TesvorClock
    await -t $REMINDER_BOUND "the reminder box" has_window "Reminder !!" || { stop_clock; return; }
    dismiss "Reminder !!"
    wait_for_exit
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after the box"
    [ "$3" = x-bell ] && await "3 X bells for 3 beeps" x_bells_above $((bells + 2))
    stop_clock
}

start_openbox
start_bell_watch
start_pulseaudio
case_heard_not_x_bell
case_fallback no-sound-server "unix:$WORK/nothing-here" x-bell
start_silent_server "$WORK/silent"
case_fallback silent-sound-server "unix:$WORK/silent" x-bell

finish
