#!/bin/bash
# usage: xserver.sh COMMAND [ARGUMENT]...: runs the command on an Xvfb of
# its own, 1280 x 800, and ends the server with it.
#
# The server picks its display number itself and tells it through
# -displayfd once it accepts clients, so scripts started side by side never
# race for one number as they do with xvfb-run -a. -noreset: a server that
# resets whenever its last client leaves refuses the clients that connect
# meanwhile, such as a program started while a poll's xdotool disconnects.
set -u

scratch=$(mktemp -d)
trap '[ -n "${server:-}" ] && kill "$server" 2>/dev/null; rm -rf "$scratch"' EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -ac -noreset -nolisten tcp 3>"$scratch/number" 2>"$scratch/log" &
server=$!

until [ -s "$scratch/number" ]; do
    if ! kill -0 "$server" 2>/dev/null; then
        echo "FAIL  Xvfb did not start:" >&2
        cat "$scratch/log" >&2
        exit 1
    fi
    sleep 0.05
done
export DISPLAY=":$(head -n 1 "$scratch/number")"
unset XAUTHORITY WAYLAND_DISPLAY

"$@"
