#!/bin/bash
# A reminder that is never missed nor lost, with the real program under
# openbox: one stopped across its minute (as a suspend stops it) fires when
# it goes on; one killed while armed comes back at the next start, before
# its minute or after it, and its box comes back after a crash while it
# showed; Enter typed as the box appears leaves it; a second start shows
# the running clock instead of starting another.
# usage: reminder.sh PATH/TO/tesvorclock
source "$(dirname "$0")/lib.sh"

minute_from_now() { date -d "+$1 min" +%H:%M; }
minute_after() { date -d "@$(($(date -d "$1" +%s) + 60))" +%H:%M; }

# The minute HH:MM has begun on the wall clock (of today or tomorrow).
minute_begun() {
    local now target
    now=$(date +%s)
    target=$(date -d "$1" +%s)
    [ "$target" -gt $((now + 43200)) ] && target=$((target - 86400))
    [ "$now" -ge "$target" ] && return 0
    echo "it is $(date +%T), before $1"
    return 1
}
# Waits for the wall clock to reach the minute: a real minute, not a test's choice.
wait_for_minute() { await -t $((2 * 60 + BOUND)) "the minute $1 on the wall clock" minute_begun "$1"; }

# Stopped from before its minute to after it, the program fires at once
# when it goes on, a minute late, rather than the next day.
case_stopped_across_its_minute() {
    CASE=stopped-across-the-minute
    wait_early_in_minute || return
    local alarm after
    alarm=$(minute_from_now 1)
    after=$(minute_from_now 2)
    open_clock '4210752,255\r\n' || return
    arm_reminder "$alarm" "Stopped" || { stop_clock; return; }
    kill -STOP "$PID"
    wait_for_minute "$after"
    kill -CONT "$PID"
    await "the reminder box after the stop" has_window "Reminder !!" || { stop_clock; return; }
    dismiss_with_enter "Reminder !!"
    await "the kept reminder removed once dismissed" not_kept
    stop_clock
}

# Killed while armed, the reminder comes back at the next start: armed and
# hidden before its minute, at once after it; a box on screen when the
# program died comes back too.
case_killed_before_its_minute() {
    CASE=killed-before-its-minute
    killed_while_armed "Killed before" || return
    open_clock '4210752,255\r\n' || return
    no_window " Tesvor" >/dev/null || fail "the restored reminder window shows"
    await -t $REMINDER_BOUND "the restored reminder's box" has_window "Reminder !!" || { stop_clock; return; }
    dismiss_with_enter "Reminder !!"
    stop_clock
}

case_killed_past_its_minute() {
    CASE=killed-past-its-minute
    killed_while_armed "Killed past" || return
    wait_for_minute "$(minute_after "$ALARM")"
    open_clock '4210752,255\r\n' || return
    await "the box at once after the start" has_window "Reminder !!" || { stop_clock; return; }

    CASE=killed-while-its-box-showed
    end_program TERM
    kept >/dev/null || fail "the reminder was not kept while its box showed"
    open_clock '4210752,255\r\n' || return
    await "the box shown again" has_window "Reminder !!" || { stop_clock; return; }
    dismiss_with_enter "Reminder !!"
    await "the kept reminder removed once dismissed" not_kept
    stop_clock
}

# killed_while_armed MESSAGE: arms a reminder for the next minute and kills
# the program as soon as the reminder is kept; ALARM holds its time.
killed_while_armed() {
    wait_early_in_minute || return 1
    ALARM=$(minute_from_now 1)
    open_clock '4210752,255\r\n' || return 1
    arm_reminder "$ALARM" "$1" || { stop_clock; return 1; }
    await "the reminder kept" kept || { stop_clock; return 1; }
    end_program KILL
}

# An Enter typed as the box appears, meant for something else, leaves it;
# one typed once the box has shown a while dismisses it.
case_enter_as_the_box_appears() {
    CASE=enter-as-the-box-appears
    wait_early_in_minute || return
    open_clock '4210752,255\r\n' || return
    arm_reminder "$(date +%H:%M)" "Seen first" || { stop_clock; return; }
    # Enter the moment the box is there, with no wait for it to be painted.
    wait_for $REMINDER_BOUND has_window "Reminder !!" || { fail "no reminder box: $SEEN"; stop_clock; return; }
    xdotool key Return
    local box
    box=$(window "Reminder !!")
    wait_painted "$box" "the box painted after the Enter" || { stop_clock; return; }
    has_window "Reminder !!" >/dev/null || fail "the Enter typed as the box appeared dismissed it"
    dismiss_with_enter "Reminder !!"
    stop_clock
}

# A second start hands over to the running program, which shows its clock,
# anew if it was closed, and ends with status 0.
case_second_start() {
    CASE=second-start
    open_clock '4210752,255\r\n' || return
    local first=$PID
    # The Help window keeps the program running with its clock closed.
    open_from_menu h " Help " 1 || { stop_clock; return; }
    wmctrl -c TesvorClock -F
    await "the clock window closed" no_window TesvorClock
    (cd / && exec "$DIR/tesvorclock" 2>"$DIR/second-stderr")
    local status=$?
    [ "$status" -eq 0 ] || fail "the second start ended with status $status: $(cat "$DIR/second-stderr")"
    await "the running program's clock shown again" has_window TesvorClock
    [ "$(pgrep -c -f "$DIR/tesvorclock")" -eq 1 ] || fail "$(pgrep -c -f "$DIR/tesvorclock") programs run"
    PID=$first
    stop_clock
}

start_openbox
run_cases second_start enter_as_the_box_appears killed_before_its_minute killed_past_its_minute \
    stopped_across_its_minute
finish
