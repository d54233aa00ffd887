#!/bin/bash
# scripts/install and cmake --install with HOME and the XDG folders in a
# scratch folder: every file in its place and valid, the clock started
# through its menu entry, a changed pref.ini kept, and nothing but pref.ini
# left after an uninstall; the autostart entry refreshed unless changed by
# hand; contradictory options refused; the build tree untouched by cmake
# --install.
# usage: install.sh PATH/TO/BUILD/tesvorclock
source "$(dirname "$0")/lib.sh"

SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(dirname "$PROGRAM")
APP_ID=org.example.tesvorclock
# Blanks, quotes and a dollar in the path: the entry's Exec must quote them.
USER_DIR="$WORK/a user's \"files\" \$HOME"
# The window manager and the session keep their own files in HOME.
export HOME="$WORK/home"
export XDG_DATA_HOME="$USER_DIR/data"
export XDG_CONFIG_HOME="$USER_DIR/config"
DATA=$XDG_DATA_HOME
ENTRY="$DATA/applications/$APP_ID.desktop"
AUTOSTART="$XDG_CONFIG_HOME/autostart/$APP_ID.desktop"
METAINFO="$DATA/metainfo/$APP_ID.metainfo.xml"
PREFERENCES="$DATA/tesvorclock/pref.ini"
# Each icon size with the drawing it enlarges.
ICONS=(16:16 32:32 48:16 64:32 128:32)

run_install() { "$SOURCE/scripts/install" "$@" >"$WORK/output" 2>&1; }

# The files under a folder, one relative path a line, sorted.
files_under() { (cd "$1" && find . ! -type d | sed 's|^\./||' | sort); }

expect_files() {
    local root=$1 expected=$2 actual
    actual=$(files_under "$root")
    [ "$actual" = "$expected" ] || fail "files under $root:"$'\n'"$actual"$'\n'"expected:"$'\n'"$expected"
}

icon_path() { echo "icons/hicolor/$1x$1/apps/tesvorclock.png"; }

# installed_files [--no-autostart]
installed_files() {
    local entry
    for entry in "${ICONS[@]}"; do echo "data/$(icon_path "${entry%%:*}")"; done
    [ "${1:-}" = --no-autostart ] || echo "config/autostart/$APP_ID.desktop"
    printf '%s\n' "data/applications/$APP_ID.desktop" \
        "data/metainfo/$APP_ID.metainfo.xml" data/tesvorclock/pref.ini data/tesvorclock/tesvorclock
}

# output_says TEXT: the last run's output holds TEXT.
output_says() { grep -qF -- "$1" "$WORK/output" || fail "the output does not say \"$1\": $(cat "$WORK/output")"; }
output_lacks() { ! grep -qF -- "$1" "$WORK/output" || fail "the output says \"$1\": $(cat "$WORK/output")"; }

STARTS_AT_LOGIN="starts at login (scripts/install --no-autostart stops that)"

# validates VALIDATOR...: it passes without a remark, not even a hint.
validates() {
    local remarks
    remarks=$("$@" 2>&1) && ! grep -qE '^[EWIP]:|: (error|warning|hint):' <<<"$remarks" \
        || fail "$*: $remarks"
}

# Each icon is its drawing enlarged pixel for pixel, as ImageMagick samples it.
check_icons() {
    local root=$1 entry size drawing differing
    for entry in "${ICONS[@]}"; do
        size=${entry%%:*}
        drawing=${entry##*:}
        convert "$SOURCE/resources/xpm/clock-$drawing.xpm" -sample "${size}x$size" "png32:$WORK/expected.png"
        differing=$(compare -metric AE "$root/$(icon_path "$size")" "$WORK/expected.png" null: 2>&1)
        [ "$differing" = 0 ] || fail "$size pixel icon: $differing pixels differ from the $drawing pixel drawing"
    done
}

value_of() { sed -n "s/^$1=//p" "$ENTRY"; }

# The process that runs the installed program.
installed_clock_pid() {
    local pid
    for pid in $(pgrep -x tesvorclock); do
        [ "$(readlink "/proc/$pid/exe")" = "$DATA/tesvorclock/tesvorclock" ] && echo "$pid"
    done
}

case_install() {
    CASE=install
    run_install --build-dir "$BUILD" --autostart || fail "install failed: $(cat "$WORK/output")"
    expect_files "$USER_DIR" "$(installed_files | sort)"
    local file
    for file in $(cd "$USER_DIR" && installed_files | sed 's|^[^/]*/||'); do
        grep -qF "/$file" "$WORK/output" || fail "the output does not name $file"
    done
    cmp -s "$PROGRAM" "$DATA/tesvorclock/tesvorclock" && [ -x "$DATA/tesvorclock/tesvorclock" ] \
        || fail "the installed program is not the built one"
    cmp -s "$PREFERENCES" <(printf '4210752,255\r\n') || fail "pref.ini: $(od -c "$PREFERENCES")"
    for line in Type=Application 'Categories=Utility;Clock;' Icon=tesvorclock; do
        grep -qxF "$line" "$ENTRY" || fail "the entry lacks $line"
    done
    [ -n "$(value_of Comment)" ] || fail "the entry has no comment"
    cmp -s "$ENTRY" "$AUTOSTART" || fail "the autostart entry differs from the menu entry"
    validates desktop-file-validate "$ENTRY"
    validates desktop-file-validate "$AUTOSTART"
    validates appstreamcli validate --no-net --pedantic "$METAINFO"
    grep -qF "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$METAINFO" \
        || fail "the metadata does not launch the entry"
    check_icons "$DATA"
    grep -v '^Exec=' "$ENTRY" >"$WORK/entry-without-exec"
}

case_start_from_menu() {
    CASE=start-from-menu
    (cd / && gio launch "$ENTRY") || fail "gio launch failed"
    await "the clock window" has_window TesvorClock || return
    PID=$(installed_clock_pid)
    [ -n "$PID" ] || fail "the clock window is not the installed program's"
    local class
    class=$(xprop -id "$(window TesvorClock)" WM_CLASS | sed 's/.*, "\(.*\)"$/\1/')
    [ "$class" = "$(value_of StartupWMClass)" ] || fail "WM_CLASS $class, StartupWMClass $(value_of StartupWMClass)"
    stop_clock
}

# A reinstall without --autostart keeps pref.ini and brings the autostart
# entry's Exec, here an old location, up to date, and says it still starts.
case_reinstall_keeps_preferences() {
    CASE=reinstall
    printf '65280,16711680\r\n' >"$PREFERENCES"
    sed -i 's|^Exec=.*|Exec=/opt/old/tesvorclock|' "$AUTOSTART"
    run_install --build-dir "$BUILD" || fail "install failed: $(cat "$WORK/output")"
    cmp -s "$PREFERENCES" <(printf '65280,16711680\r\n') || fail "pref.ini changed: $(od -c "$PREFERENCES")"
    expect_files "$USER_DIR" "$(installed_files | sort)"
    cmp -s "$ENTRY" "$AUTOSTART" || fail "the autostart entry was not refreshed: $(grep Exec "$AUTOSTART")"
    output_says "  $AUTOSTART"
    output_says "$STARTS_AT_LOGIN"
}

# An autostart entry switched off by hand stays so, also through a reinstall;
# --no-autostart removes that entry and nothing else.
case_autostart_by_hand() {
    CASE=autostart-by-hand
    echo Hidden=true >>"$AUTOSTART"
    cp "$AUTOSTART" "$WORK/hidden.desktop"
    run_install --build-dir "$BUILD" || fail "install failed: $(cat "$WORK/output")"
    cmp -s "$AUTOSTART" "$WORK/hidden.desktop" || fail "the entry changed by hand was overwritten"
    output_says "$AUTOSTART (kept as changed by hand)"
    output_lacks "starts at login"
    run_install --no-autostart || fail "--no-autostart failed: $(cat "$WORK/output")"
    output_says "removed $AUTOSTART"
    expect_files "$USER_DIR" "$(installed_files --no-autostart | sort)"
    run_install --build-dir "$BUILD" || fail "install failed: $(cat "$WORK/output")"
    expect_files "$USER_DIR" "$(installed_files --no-autostart | sort)"
    output_lacks "starts at login"
}

# Options that contradict each other: the usage, and nothing touched.
case_contradictions() {
    CASE=contradictions
    local options before
    before=$(find "$USER_DIR" -printf '%p %s %T@\n' | sort)
    while read -ra options; do
        run_install "${options[@]}"
        [ $? = 2 ] && grep -q '^usage: scripts/install' "$WORK/output" \
            || fail "${options[*]}: $(cat "$WORK/output")"
    done <<'OPTIONS'
--purge --autostart
--uninstall --autostart
--autostart --uninstall
--no-autostart --autostart
--no-autostart --uninstall
--purge --build-dir .
OPTIONS
    [ "$(find "$USER_DIR" -printf '%p %s %T@\n' | sort)" = "$before" ] || fail "files changed"
}

# The output names the build type it installs and warns of one not Release.
case_build_type() {
    CASE=build-type
    local debug="$WORK/debug-build" build type
    mkdir -p "$debug"
    ln -s "$BUILD/tesvorclock" "$BUILD/icons" "$debug/"
    echo 'CMAKE_BUILD_TYPE:STRING=Debug' >"$debug/CMakeCache.txt"
    for type in Release Debug; do
        build=$BUILD
        [ "$type" = Debug ] && build=$debug
        XDG_DATA_HOME="$WORK/build-type/$type" XDG_CONFIG_HOME="$WORK/build-type/$type" \
            run_install --build-dir "$build" || fail "install failed: $(cat "$WORK/output")"
        output_says "Installing TesvorClock ($type build from $build):"
        if [ "$type" = Release ]; then
            output_lacks Warning
        else
            output_says "Warning: $build holds a build of type Debug, not Release"
        fi
    done
}

case_uninstall() {
    CASE=uninstall
    run_install --uninstall || fail "uninstall failed: $(cat "$WORK/output")"
    local left
    left=$(find "$DATA" "$XDG_CONFIG_HOME" -mindepth 1 | sort | tr '\n' ' ')
    [ "$left" = "$DATA/tesvorclock $PREFERENCES " ] || fail "left behind: $left"
    cmp -s "$PREFERENCES" <(printf '65280,16711680\r\n') || fail "pref.ini changed: $(od -c "$PREFERENCES")"
}

# Without XDG folders the defaults under HOME; caches that are there, here
# with another program's icon, are refreshed; a purge takes pref.ini too.
case_defaults_caches_and_purge() {
    CASE=defaults
    local home="$WORK/defaults" hicolor other=.local/share/icons/hicolor/16x16/apps/other.png
    hicolor="$home/.local/share/icons/hicolor"
    mkdir -p "$(dirname "$home/$other")" "$home/.local/share/applications"
    cp "$BUILD/icons/tesvorclock-16.png" "$home/$other"
    gtk-update-icon-cache -q -f -t "$hicolor" && update-desktop-database "$home/.local/share/applications" \
        || { fail "cannot make the caches"; return; }
    HOME=$home XDG_DATA_HOME='' XDG_CONFIG_HOME='' run_install --build-dir "$BUILD" \
        || fail "install failed: $(cat "$WORK/output")"
    [ -e "$home/.local/share/tesvorclock/tesvorclock" ] && [ -e "$home/.local/share/applications/$APP_ID.desktop" ] \
        || fail "not installed under ~/.local/share: $(cat "$WORK/output")"
    grep -aq tesvorclock "$hicolor/icon-theme.cache" || fail "the icon cache does not list the icon"
    HOME=$home XDG_DATA_HOME='' XDG_CONFIG_HOME='' run_install --uninstall --purge \
        || fail "uninstall failed: $(cat "$WORK/output")"
    grep -aq tesvorclock "$hicolor/icon-theme.cache" && fail "the icon cache still lists the icon"
    expect_files "$home" "$(printf '%s\n' .local/share/applications/mimeinfo.cache "$other" \
        .local/share/icons/hicolor/icon-theme.cache | sort)"
}

# The build tree's files with their sizes and times, but for CMake's own
# record of an install and CTest's logs.
build_tree_state() {
    (cd "$BUILD" && find . -path ./Testing -prune -o -type f ! -name 'install_manifest*.txt' \
        -printf '%p %s %T@\n' | sort)
}

# A package's files: the same entry, icons and metadata, the program in a
# folder of its own with a link to the shared pref.ini in etc, a link to it
# on the PATH, and its manual page.
case_cmake_install() {
    CASE=cmake-install
    local root="$WORK/package" before
    before=$(build_tree_state)
    DESTDIR=$root cmake --install "$BUILD" --prefix /usr >"$WORK/output" 2>&1 \
        || { fail "cmake --install failed: $(cat "$WORK/output")"; return; }
    [ "$(build_tree_state)" = "$before" ] \
        || fail "cmake --install changed the build tree: $(diff <(echo "$before") <(build_tree_state))"
    local entry
    expect_files "$root" "$({
        for entry in "${ICONS[@]}"; do echo "usr/share/$(icon_path "${entry%%:*}")"; done
        printf '%s\n' usr/libexec/tesvorclock/tesvorclock usr/libexec/tesvorclock/pref.ini usr/bin/tesvorclock \
            etc/tesvorclock/pref.ini usr/share/man/man1/tesvorclock.1 "usr/share/applications/$APP_ID.desktop" \
            "usr/share/metainfo/$APP_ID.metainfo.xml"
    } | sort)"
    # The command and the shared colours, linked as a package needs them.
    [ "$(readlink "$root/usr/bin/tesvorclock")" = ../libexec/tesvorclock/tesvorclock ] \
        || fail "usr/bin/tesvorclock links to $(readlink "$root/usr/bin/tesvorclock")"
    [ "$(readlink "$root/usr/libexec/tesvorclock/pref.ini")" = /etc/tesvorclock/pref.ini ] \
        || fail "the program's pref.ini links to $(readlink "$root/usr/libexec/tesvorclock/pref.ini")"
    cmp -s "$root/etc/tesvorclock/pref.ini" "$SOURCE/resources/pref.ini" || fail "the shared pref.ini differs"
    check_icons "$root/usr/share"
    grep -qxF 'Exec="/usr/libexec/tesvorclock/tesvorclock"' "$root/usr/share/applications/$APP_ID.desktop" \
        || fail "package entry: $(grep Exec "$root/usr/share/applications/$APP_ID.desktop")"
    grep -v '^Exec=' "$root/usr/share/applications/$APP_ID.desktop" | cmp -s - "$WORK/entry-without-exec" \
        || fail "the package's entry differs from the user's in more than Exec"
    cmp -s "$root/usr/share/metainfo/$APP_ID.metainfo.xml" "$SOURCE/resources/$APP_ID.metainfo.xml" \
        || fail "the package's metadata differs"
    validates desktop-file-validate "$root/usr/share/applications/$APP_ID.desktop"
    validates appstreamcli validate-tree --no-net --pedantic "$root"
}

start_openbox
case_install
case_start_from_menu
case_reinstall_keeps_preferences
case_autostart_by_hand
case_uninstall
case_defaults_caches_and_purge
case_contradictions
case_build_type
case_cmake_install
finish
