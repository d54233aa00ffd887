#!/bin/bash
# The reminder kept between runs and its wall clock, with the real program
# under openbox: the autostart entry while a reminder is kept, checked by
# desktop-file-validate and systemd's generator, and the program started
# from it at the "next login"; the system's time zone switched while it is
# armed, before its due moment (it moves to the new clock) and after it (it
# fires late).
# The zone is switched in a mount namespace of the script's own, over a copy
# of a zone file bound onto /etc/localtime: the machine's zone is never
# touched.
# usage: keptreminder.sh PATH/TO/tesvorclock
if [ -z "${TESVOR_PRIVATE_MOUNTS:-}" ]; then
    mapping=()
    [ "$(id -u)" -ne 0 ] && mapping=(--map-root-user)
    TESVOR_PRIVATE_MOUNTS=1 exec unshare --mount --propagation private "${mapping[@]}" "$0" "$@"
    echo "FAIL  no mount namespace of its own: unshare could not start" >&2
    exit 1
fi
source "$(dirname "$0")/lib.sh"

ZONES=/usr/share/zoneinfo

# The local zone, as the system's /etc/localtime gives it: TZ would win.
unset TZ
ZONE_FILE="$WORK/localtime"
ZONE_SWITCHES=0
# use_zone NAME: the zone file's content replaced in place, with a time
# stamp of its own, which is how the C library tells it has changed.
use_zone() {
    cp "$ZONES/$1" "$ZONE_FILE" || return 1
    ZONE_SWITCHES=$((ZONE_SWITCHES + 1))
    touch -d "@$((1000000000 + ZONE_SWITCHES))" "$ZONE_FILE"
}
use_zone Europe/Berlin
mount --bind "$ZONE_FILE" /etc/localtime \
    || { echo "FAIL  the zone file could not be bound onto /etc/localtime"; exit 1; }
[ "$(date +%Z)" = CET ] || [ "$(date +%Z)" = CEST ] \
    || { echo "FAIL  the private zone is not in force: $(date)"; exit 1; }

# kept_due SECONDS: the kept reminder is due at that moment.
kept_due() {
    local due
    due=$(date -u -d "@$1" +%Y-%m-%dT%H:%M:%S.000)
    grep -q "\"due\": \"$due" "$KEPT" 2>/dev/null && return 0
    echo "not due at $due: $(grep '"due"' "$KEPT" 2>&1)"
    return 1
}
# passed SECONDS: the wall clock is past the moment.
passed() {
    [ "$(date +%s)" -ge "$1" ] && return 0
    echo "it is $(date +%T), before $(date -d "@$1" +%T)"
    return 1
}

# arm_for_next_minute MESSAGE: DUE is the beginning of the next minute,
# ALARM its reading on the clock of the zone in force.
arm_for_next_minute() {
    wait_early_in_minute || return 1
    DUE=$((($(date +%s) / 60 + 1) * 60))
    ALARM=$(date -d "@$DUE" +%H:%M)
    open_clock '4210752,255\r\n' || return 1
    arm_reminder "$ALARM" "$1" || { stop_clock; return 1; }
    await "the reminder kept" kept_due "$DUE" || { stop_clock; return 1; }
}

# Switched to Tokyo before its minute, 16:39 typed in Berlin rings at 16:39
# in Tokyo: the old moment passes without a box.
case_new_zone_before_the_due_moment() {
    CASE=new-zone-before-the-due-moment
    use_zone Europe/Berlin
    arm_for_next_minute "Travelled" || return
    use_zone Asia/Tokyo
    local next
    next=$(date -d "$ALARM" +%s)
    [ "$next" -le "$(date +%s)" ] && next=$((next + 86400))
    await "the reminder kept for $ALARM in Tokyo" kept_due "$next" || { stop_clock; return; }
    await -t $REMINDER_BOUND "the old due moment passed" passed $((DUE + 2))
    display_snapshot "$CLOCK" "$WORK/after-the-old-moment.ppm"
    wait_display_changed "$CLOCK" "$WORK/after-the-old-moment.ppm" "a tick of the clock after the old moment"
    no_window "Reminder !!" >/dev/null || fail "the box came at the old moment, $ALARM in Berlin"
    kill -0 "$PID" 2>/dev/null || fail "the program ended"
    stop_clock
    rm -f "$KEPT"
}

# Stopped across its minute, then switched: it was due before the change,
# so it fires at once.
case_new_zone_after_the_due_moment() {
    CASE=new-zone-after-the-due-moment
    use_zone Europe/Berlin
    arm_for_next_minute "Missed" || return
    kill -STOP "$PID"
    await -t $REMINDER_BOUND "the due moment passed" passed $((DUE + 2))
    use_zone Asia/Tokyo
    kill -CONT "$PID"
    await "the box at once, late" has_window "Reminder !!" || { stop_clock; return; }
    dismiss_with_enter "Reminder !!"
    await "the kept reminder removed once dismissed" not_kept
    stop_clock
}

ENTRY="$XDG_CONFIG_HOME/autostart/org.example.tesvorclock.reminder.desktop"
GENERATOR=/usr/lib/systemd/user-generators/systemd-xdg-autostart-generator
entry_there() { [ -s "$ENTRY" ] || { echo "$ENTRY is not there"; return 1; }; }
entry_gone() { [ ! -e "$ENTRY" ] || { echo "$ENTRY is still there"; return 1; }; }

# The entry's Exec, split into words as a launcher splits a plain one.
entry_command() { sed -n 's/^Exec=//p' "$ENTRY"; }

# Armed, the reminder writes its entry; the session ends with the program
# (killed, as a power cut would); the entry's command, as the login runs it,
# restores the reminder without the clock, fires it and ends; the entry goes
# with the box, and the same command then ends at once.
case_started_at_login() {
    CASE=started-at-login
    use_zone Europe/Berlin
    arm_for_next_minute "After login" || return
    await "the autostart entry" entry_there || { stop_clock; return; }
    local seen
    seen=$(desktop-file-validate "$ENTRY" 2>&1) || fail "desktop-file-validate refuses the entry: $seen"
    [ -z "$seen" ] || fail "desktop-file-validate warns: $seen"
    local units="$WORK/units"
    mkdir -p "$units"
    [ -x "$GENERATOR" ] || fail "no $GENERATOR"
    seen=$(XDG_CONFIG_DIRS="$WORK/no-system-autostart" "$GENERATOR" "$units" "$units" "$units" 2>&1) \
        || fail "the generator failed: $seen"
    local unit="$units/app-org.example.tesvorclock.reminder@autostart.service"
    grep -q -- "^ExecStart=.*--restore-reminder" "$unit" 2>/dev/null \
        || fail "the generator made no unit that restores the reminder: $seen; $(ls -R "$units")"
    [ -e "$units/xdg-desktop-autostart.target.wants/$(basename "$unit")" ] \
        || fail "the unit is not wanted at login: $(ls -R "$units")"
    end_program KILL
    entry_there >/dev/null || fail "the entry went with the program"

    local command
    read -ra command <<<"$(entry_command)"
    [ "${command[0]}" = "$DIR/tesvorclock" ] || fail "Exec starts ${command[0]}, not $DIR/tesvorclock"
    (cd / && exec "${command[@]}" 2>"$DIR/login-stderr") &
    PID=$!
    await -t $REMINDER_BOUND "the reminder's box after the login" has_window "Reminder !!" \
        || { stop_clock; return; }
    no_window TesvorClock >/dev/null || fail "the start at login opened the clock"
    dismiss_with_enter "Reminder !!"
    wait_for_exit
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after the box: $(cat "$DIR/login-stderr")"
    stop_clock
    await "the kept reminder removed" not_kept
    entry_gone || fail "the entry stayed after the box"

    (cd / && exec "${command[@]}" 2>"$DIR/login-stderr") &
    PID=$!
    wait_for_exit
    [ "$EXIT_STATUS" = 0 ] || fail "with nothing kept, exit status $EXIT_STATUS: $(cat "$DIR/login-stderr")"
    stop_clock
}

start_openbox
run_cases started_at_login new_zone_before_the_due_moment new_zone_after_the_due_moment
finish
