# Shared by the scripts: the packages, their install, the builds.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# What building and running the clock needs; libcanberra with its
# PulseAudio backend and the freedesktop sound theme make the beep heard.
BUILD_PACKAGES=(cmake make g++ pkg-config qt6-base-dev libxcb1-dev libcanberra-dev libcanberra-pulse
    sound-theme-freedesktop fonts-dejavu-core fonts-liberation2 help2man
    qt6-base-private-dev libwayland-dev wayland-protocols)
# What scripts/package builds the Debian package with, the fonts that its
# unit tests draw with and the time zones they travel through among them.
PACKAGE_PACKAGES=(build-essential debhelper dpkg-dev lintian fonts-noto-cjk fonts-noto-core fonts-thai-tlwg tzdata)
# A real X server, a window manager and the tools that drive the program
# from outside; clang and its runtimes for the fuzzer (the sanitizers'
# build uses g++ and its own).
TEST_PACKAGES=(xvfb xauth openbox xdotool wmctrl x11-utils imagemagick python3-xlib clang libclang-rt-14-dev)
# The real desktop components the end-to-end tests start privately: fonts
# of the scripts that locales write their times in, the accessibility bus
# and a screen reader, a sound server, a Wayland compositor with XWayland, a
# second window manager, the validators of the desktop entry and its
# metadata, a launcher of desktop entries, the icon cache tool, a clipboard
# that carries long messages into the reminder window, the tool that limits
# a program's file sizes (and the mount namespaces and locks of util-linux),
# systemd's generator of units from autostart entries, the time zones that
# a reminder travels through, and what builds and checks the Debian package
# and runs its own tests on it as installed.
TEST_PACKAGES+=(fonts-noto-cjk fonts-noto-core fonts-thai-tlwg
    dbus dbus-x11 at-spi2-core python3-pyatspi orca
    pulseaudio pulseaudio-utils x11-xkb-utils
    weston xwayland qt6-wayland
    mutter
    desktop-file-utils appstream libglib2.0-bin libgtk-3-bin
    xclip util-linux systemd tzdata autopkgtest "${PACKAGE_PACKAGES[@]}")

# Installs the packages that are missing: with apt-get as root, otherwise
# it names the command to run and stops.
ensure_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Some packages are missing. Install them with:" >&2
        echo "  sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

# The build trees are the configure presets of CMakePresets.json: release
# (build/), sanitize (build-sanitize/) and fuzz (build-fuzz/).

# build PRESET [cmake options...]: configures and builds the preset's
# targets (everything, but for fuzz its one target).
build() {
    configure "$@"
    (cd "$ROOT" && cmake --build --preset "$1" -j "$(nproc)")
}

# build_quietly TARGET PRESET [cmake options...]: builds only TARGET and
# what it needs, showing the progress in a few lines; the whole output only
# when the build fails. Warnings of the configuration (such as tests that
# cannot run here) concern only the tests, which this build leaves out.
build_quietly() {
    local target=$1 log
    shift
    log=$(mktemp)
    echo "Building $target with the preset $1 (the first time takes a few minutes)"
    if ! configure "$@" --log-level=ERROR >"$log" 2>&1 \
        || ! (cd "$ROOT" && cmake --build --preset "$1" -j "$(nproc)" --target "$target") 2>&1 | tee -a "$log" | quarters; then
        cat "$log" >&2
        rm -f "$log"
        echo "The build failed." >&2
        exit 1
    fi
    rm -f "$log"
}

# configure PRESET [cmake options...]
configure() {
    local preset=$1
    shift
    local launcher=()
    # Rebuilds of the several build trees share one compiler cache where there is one.
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache) && export CCACHE_BASEDIR="$ROOT"
    (cd "$ROOT" && cmake --preset "$preset" "${launcher[@]}" "$@" >/dev/null)
}

# Reads make's "[ NN%]" progress and says each quarter passed, once.
quarters() {
    awk '/^\[ *[0-9]+%\]/ { sub(/^\[ */, ""); percent = $0 + 0
                             while (percent >= next_quarter + 25) { next_quarter += 25; print "  " next_quarter "%"; fflush() } }'
}
