# Shared by scripts/run and scripts/test: the packages, their install, the build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

BUILD_PACKAGES=(cmake make g++ qt6-base-dev fonts-dejavu-core fonts-liberation2)
# A real X server, a window manager and the tools that drive the program
# from outside; clang for the sanitizers' runtime and the fuzzer.
TEST_PACKAGES=(xvfb xauth openbox xdotool wmctrl x11-utils imagemagick clang libclang-rt-14-dev)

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

# build DIR [cmake options...]
build() {
    local dir="$ROOT/$1"
    shift
    cmake -S "$ROOT" -B "$dir" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@" >/dev/null
    cmake --build "$dir" -j "$(nproc)"
}
