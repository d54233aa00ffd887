#!/bin/bash
# The Debian package as a machine's administrator and its users meet it:
# scripts/package builds it and its source package from the tree and checks
# both with lintian; it is installed with apt, its files are checked, a user without root starts the
# clock from its menu entry and chooses a colour, which lands in that user's
# own pref.ini; apt purge then leaves nothing of it. Last, autopkgtest runs
# the package's own tests on it as Debian's CI would. Needs root, as apt does.
# usage: package.sh PATH/TO/tesvorclock (unused: the package builds its own)
source "$(dirname "$0")/lib.sh"

SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
APP_ID=org.example.tesvorclock
USER_NAME=tesvor$$
DEB=""
DSC=""

[ "$(id -u)" -eq 0 ] || { echo "FAIL  installing a package needs root"; exit 1; }

remove_traces() {
    dpkg -s tesvorclock >/dev/null 2>&1 && apt-get purge -y -qq tesvorclock >/dev/null 2>&1
    id "$USER_NAME" >/dev/null 2>&1 && userdel -r "$USER_NAME" >/dev/null 2>&1
}
trap 'remove_traces; cleanup' EXIT

case_build() {
    CASE=build
    (cd "$SOURCE" && scripts/package) >"$WORK/package.log" 2>&1 \
        || { echo "FAIL  scripts/package failed: $(tail -20 "$WORK/package.log")"; exit 1; }
    DEB=$(tail -n 1 "$WORK/package.log")
    [ -f "$DEB" ] || { echo "FAIL  scripts/package named no package: $DEB"; exit 1; }
    DSC=$(echo "$(dirname "$DEB")"/tesvorclock_*.dsc)
    [ -f "$DSC" ] || fail "scripts/package made no source package beside $DEB"
    echo "package: $DEB"
    # The sound library is opened when it is there: recommended, not required.
    dpkg-deb -f "$DEB" Depends | grep -q libcanberra && fail "depends on libcanberra: $(dpkg-deb -f "$DEB" Depends)"
    dpkg-deb -f "$DEB" Recommends | grep -qw libcanberra0 || fail "recommends: $(dpkg-deb -f "$DEB" Recommends)"
    # The copyright file gives the licence of LICENSE word for word.
    diff <(awk '/^License: MIT-0$/{n++; next} n == 2 && /^$/{exit} n == 2' "$SOURCE/debian/copyright" | sed 's/^ \.$//; s/^ //') \
        <(tail -n +5 "$SOURCE/LICENSE") >"$WORK/licence.diff" || fail "debian/copyright differs: $(cat "$WORK/licence.diff")"
}

# Only /usr, /etc and the documentation: nothing in /usr/local or a home.
case_install() {
    CASE=install
    apt-get install -y -qq "$DEB" >"$WORK/apt.log" 2>&1 || { fail "apt install: $(tail -5 "$WORK/apt.log")"; return 1; }
    local files
    files=$(dpkg -L tesvorclock)
    for path in /usr/bin/tesvorclock /usr/libexec/tesvorclock/tesvorclock /usr/libexec/tesvorclock/pref.ini \
        /etc/tesvorclock/pref.ini "/usr/share/applications/$APP_ID.desktop" \
        "/usr/share/metainfo/$APP_ID.metainfo.xml" /usr/share/icons/hicolor/32x32/apps/tesvorclock.png \
        /usr/share/man/man1/tesvorclock.1.gz; do
        grep -qxF "$path" <<<"$files" || fail "the package lacks $path"
    done
    grep -E '^/(usr/local|home|root)' <<<"$files" && fail "the package writes outside /usr and /etc"
    grep -qxE '/usr/share/doc/tesvorclock/README\.md(\.gz)?' <<<"$files" || fail "the README is not in the documentation"
    # The menu entry runs the command from the PATH, as Debian's menus do.
    grep -qxF 'Exec=tesvorclock' "/usr/share/applications/$APP_ID.desktop" \
        || fail "the menu entry runs $(grep '^Exec=' "/usr/share/applications/$APP_ID.desktop")"
    [ "$(readlink -f /usr/libexec/tesvorclock/pref.ini)" = /etc/tesvorclock/pref.ini ] || fail "pref.ini is no link to /etc"
    file_holds /etc/tesvorclock/pref.ini '4210752,255\r\n' >/dev/null || fail "the shared colours: $SEEN"
    [ "$(tesvorclock --version)" = "tesvorclock (TesvorClock) 1.0" ] || fail "tesvorclock --version: $(tesvorclock --version)"
    man -w tesvorclock >/dev/null 2>&1 || fail "no manual page tesvorclock(1)"
    echo "$files" >"$WORK/files"
}

in_users_config() { file_holds "/home/$USER_NAME/.config/tesvorclock/pref.ini" "$1"; }

# A user who cannot write the program's folder starts the clock from its
# menu entry, as a desktop would, and chooses green digits.
case_a_user_chooses_a_colour() {
    CASE=user-colour
    useradd -m "$USER_NAME" || { fail "no user to try it with"; return; }
    local runtime="$WORK/runtime-$USER_NAME"
    mkdir -m 700 "$runtime" && chown "$USER_NAME" "$runtime"
    pointer_aside
    setpriv --reuid="$USER_NAME" --regid="$(id -g "$USER_NAME")" --init-groups \
        env -i DISPLAY="$DISPLAY" HOME="/home/$USER_NAME" USER="$USER_NAME" PATH=/usr/bin:/bin \
        XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb \
        gio launch "/usr/share/applications/$APP_ID.desktop" >"$WORK/launch.log" 2>&1 &
    await "the clock started from its menu entry" has_window TesvorClock || return
    CLOCK=$(window TesvorClock)
    wait_painted "$CLOCK" "a paint of the clock window" || return
    click "$CLOCK" 130 48 || return
    await "a colour dialog" has_window "Select Color" || return
    focus_window "Select Color" || return
    xdotool key alt+h ctrl+a
    xdotool type '#00ff00'
    xdotool key Return
    await "the colour in the user's own pref.ini" in_users_config '4210752,65280\r\n'
    file_holds /etc/tesvorclock/pref.ini '4210752,255\r\n' >/dev/null || fail "the shared colours changed: $SEEN"
    wmctrl -c TesvorClock -F
    await "the clock window gone" no_window TesvorClock
}

case_purge() {
    CASE=purge
    apt-get purge -y -qq tesvorclock >"$WORK/apt.log" 2>&1 || { fail "apt purge: $(tail -5 "$WORK/apt.log")"; return; }
    local path left=""
    while read -r path; do
        [ -d "$path" ] && continue
        [ -e "$path" ] || [ -L "$path" ] && left+=" $path"
    done <"$WORK/files"
    [ -e /etc/tesvorclock ] && left+=" /etc/tesvorclock"
    [ -z "$left" ] || fail "left after the purge:$left"
}

# The package's own tests, on the package installed on this machine.
case_autopkgtest() {
    CASE=autopkgtest
    autopkgtest "$DEB" "$DSC" -- null >"$WORK/autopkgtest.log" 2>&1 \
        || fail "autopkgtest: $(tail -30 "$WORK/autopkgtest.log")"
    grep -E '^(command1|clock-window) ' "$WORK/autopkgtest.log"
    grep -qE '^clock-window +PASS' "$WORK/autopkgtest.log" || fail "no clock-window test passed"
}

case_build
start_openbox
case_install && case_a_user_chooses_a_colour
case_purge
case_autopkgtest
finish
