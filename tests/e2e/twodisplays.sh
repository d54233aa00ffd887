#!/bin/bash
# One user's clock on two displays at once, as a local and a remote session
# give it: the program that armed a reminder holds it; the other neither
# restores, fires, overwrites nor removes it, and its own reminder fires
# where it was armed; once the holder is killed, the next start restores it.
# The second display is an Xvfb of the script's own, with openbox.
# usage: twodisplays.sh PATH/TO/tesvorclock
source "$(dirname "$0")/lib.sh"

LOCK="$XDG_STATE_HOME/tesvorclock/reminder.lock"
FIRST_DISPLAY=$DISPLAY

kept_saying() {
    grep -q "\"message\": \"$1\"" "$KEPT" 2>/dev/null && return 0
    echo "$KEPT holds: $(grep '"message"' "$KEPT" 2>&1)"
    return 1
}
held() { ! flock -n "$LOCK" true 2>/dev/null || { echo "nobody holds $LOCK"; return 1; }; }
passed() {
    [ "$(date +%s)" -ge "$1" ] && return 0
    echo "it is $(date +%T), before $(date -d "@$1" +%T)"
    return 1
}

# The second X server, with a window manager of its own.
start_second_display() {
    exec 3>"$WORK/display-number"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -ac -noreset >"$WORK/xvfb2.log" 2>&1 &
    XVFB2=$!
    exec 3>&-
    wait_for "$BOUND" test -s "$WORK/display-number" \
        || { echo "FAIL  the second Xvfb never started: $(cat "$WORK/xvfb2.log")"; exit 1; }
    SECOND_DISPLAY=":$(cat "$WORK/display-number")"
    local first_wm
    first_wm=$WM
    DISPLAY=$SECOND_DISPLAY start_wm openbox "$WORK/openbox2.log" openbox
    WM2=$WM
    WM=$first_wm
}
stop_second_display() {
    kill "$WM2" "$XVFB2" 2>/dev/null
    wait "$WM2" "$XVFB2" 2>/dev/null
}

# on_second COMMAND...: the command on the second display, with the second
# program's process and clock window.
on_second() {
    local first_pid=$PID first_clock=${CLOCK:-} first_dir=${DIR:-} status
    PID=${SECOND_PID:-}
    CLOCK=${SECOND_CLOCK:-}
    DIR=${SECOND_DIR:-}
    DISPLAY=$SECOND_DISPLAY "$@"
    status=$?
    SECOND_PID=$PID SECOND_CLOCK=${CLOCK:-} SECOND_DIR=${DIR:-}
    PID=$first_pid CLOCK=$first_clock DIR=$first_dir
    return $status
}

# The clock's display has changed since: the program has ticked.
clock_ticked() {
    display_snapshot "$CLOCK" "$WORK/tick.ppm"
    wait_display_changed "$CLOCK" "$WORK/tick.ppm" "a tick of the clock"
}

case_two_displays() {
    CASE=two-displays-first
    wait_early_in_minute || return
    local due alarm
    due=$((($(date +%s) / 60 + 1) * 60))
    alarm=$(date -d "@$due" +%H:%M)
    open_clock '4210752,255\r\n' || return
    arm_reminder "$alarm" "First" || { stop_clock; return; }
    await "the first reminder kept" kept_saying First || { stop_clock; return; }
    await "the first program holding it" held || { stop_clock; return; }
    # Busy (stopped) across its minute, the holder still holds it.
    kill -STOP "$PID"

    CASE=two-displays-second
    on_second open_clock '4210752,255\r\n' || { kill -CONT "$PID"; stop_clock; return; }
    on_second arm_reminder "$(date -d "@$((due + 60))" +%H:%M)" "Second"
    on_second await "the second program saying it cannot keep its reminder" has_window "TesvorClock error"
    on_second dismiss_with_enter "TesvorClock error"
    kept_saying First >/dev/null || fail "the second program overwrote the kept reminder: $SEEN"
    await -t $REMINDER_BOUND "the first reminder's minute passed" passed $((due + 2))
    on_second clock_ticked
    on_second no_window "Reminder !!" >/dev/null || fail "the second program fired the first's reminder"

    CASE=two-displays-first-fires
    kill -CONT "$PID"
    await "the first reminder's box where it was armed" has_window "Reminder !!" || { stop_clock; return; }
    dismiss_with_enter "Reminder !!"
    await "the first reminder forgotten" not_kept

    CASE=two-displays-second-fires
    on_second await -t $REMINDER_BOUND "the second reminder's box where it was armed" has_window "Reminder !!"
    on_second dismiss_with_enter "Reminder !!"
    not_kept >/dev/null || fail "a reminder is kept after both boxes: $SEEN"

    CASE=two-displays-holder-killed
    arm_reminder "$(date -d '+3 hour' +%H:%M)" "Third" || { stop_clock; on_second stop_clock; return; }
    await "the third reminder kept" kept_saying Third || { stop_clock; on_second stop_clock; return; }
    end_program KILL
    kept_saying Third >/dev/null || fail "the killed holder's reminder went: $SEEN"
    open_clock '4210752,255\r\n' || { on_second stop_clock; return; }
    await "the next start holding the reminder again" held
    stop_clock
    kept_saying Third >/dev/null || fail "the reminder went with a plain end: $SEEN"
    on_second stop_clock
}

start_openbox
start_second_display
case_two_displays
stop_second_display
finish
