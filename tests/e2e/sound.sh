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
    wait_for 20 pactl set-default-sink bell_sink \
        || { echo "FAIL  pulseaudio did not start: $(cat "$WORK/pulseaudio.log")"; exit 1; }
    parec -d bell_sink.monitor --raw --format=s16le --rate=$RATE --channels=1 --latency-msec=20 \
        >"$RECORDING" &
    RECORDER=$!
    wait_for 10 test -s "$RECORDING" || { echo "FAIL  parec records nothing"; exit 1; }
}

# Counts the X server's bells: xkbevd writes a line for each, and one as
# soon as it is ready.
start_bell_watch() {
    printf 'Bell() shell "echo bell >> %s"\n' "$WORK/bells" >"$WORK/xkbevd.cf"
    xkbevd -cfg "$WORK/xkbevd.cf" >/dev/null 2>&1 &
    BELLS_WATCH=$!
    wait_for 10 test -s "$WORK/bells" || { echo "FAIL  xkbevd did not start"; exit 1; }
}
x_bells() { wc -l <"$WORK/bells"; }
x_bells_above() { [ "$(x_bells)" -gt "$1" ]; }

recorded_bytes() { local size; size=$(stat -c %s "$RECORDING"); echo $((size / 2 * 2)); }

# The byte offset of the first loud sample at or after the offset $1.
first_sound_from() {
    tail -c +$(($1 + 1)) "$RECORDING" | od -An -v -t d2 -w2 \
        | awk -v from="$1" -v loud=$LOUD '($1 > loud || -$1 > loud) {print from + 2 * (NR - 1); exit}'
}
sound_from() { [ -n "$(first_sound_from "$1")" ]; }

# open_reminder: the clock and its reminder window, the focus in the alarm time.
open_reminder() {
    open_clock '4210752,255\r\n' || return
    menu_command "$CLOCK" e
    wait_for 5 has_window " Tesvor" || { fail "no reminder window"; stop_clock; return 1; }
    FORM=$(window " Tesvor")
    xdotool windowactivate --sync "$FORM"
}
press_go() { xdotool mousemove --window "$FORM" 68 148 click 1; }

# dismiss TITLE: the box must be there at once, in front; Return closes it,
# at the recording's offset DISMISSED.
dismiss() {
    wait_for 5 has_window "$1" || { fail "no box '$1'"; return 1; }
    wait_for 5 is_active "$1" || fail "the box '$1' is not the active window"
    DISMISSED=$(recorded_bytes)
    xdotool windowactivate --sync "$(window "$1")" key Return
    wait_for 5 no_window "$1" || fail "the box '$1' stayed"
}

# arm_now: types the current minute, never in its last seconds, and arms.
arm_now() {
    while [ "$(date +%S)" -ge 50 ]; do sleep 1; done
    xdotool windowactivate --sync "$FORM" mousemove --window "$FORM" 68 113 click 1
    xdotool type --delay 50 "$(date +%-H:%M)"
    xdotool key Tab type "Wake up"
    press_go
    wait_for 5 no_window " Tesvor" || fail "go did not hide the window"
}

milliseconds() { echo $(($1 * 1000 / BYTES_PER_SECOND)); }

# heard NAME ACTION TITLE WHEN: ACTION brings up the box TITLE; its beep is
# heard after-the-box is dismissed or with-the-box, within a second of its
# showing.
case_heard() {
    CASE=$1
    open_reminder || return
    local before shown start apart
    before=$(recorded_bytes)
    "$2"
    wait_for 5 has_window "$3" || { fail "no box '$3'"; stop_clock; return; }
    shown=$(recorded_bytes)
    dismiss "$3"
    wait_for 3 sound_from "$before" || { fail "no sound"; stop_clock; return; }
    start=$(first_sound_from "$before")
    case $4 in
        after-the-box)
            [ "$start" -ge "$DISMISSED" ] \
                || fail "sound $(milliseconds $((DISMISSED - start))) ms before the box was dismissed"
            ;;
        with-the-box)
            apart=$(milliseconds $((start - shown)))
            [ "${apart#-}" -le 1000 ] || fail "sound $apart ms from the box"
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
    wait_for 10 test -S "$1" || { echo "FAIL  the silent server did not start"; exit 1; }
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
    wait_for 5 no_window TesvorClock || fail "the clock window did not close"
    wait_for 5 has_window "Reminder !!" || { fail "no reminder box"; stop_clock; return; }
    dismiss "Reminder !!"
    wait_for_exit 5
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after the box"
    [ "$3" = x-bell ] && { wait_for 5 x_bells_above $((bells + 2)) || fail "$(($(x_bells) - bells)) X bells for 3 beeps"; }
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
