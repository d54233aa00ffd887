"""Starts the installed tesvorclock on the X server in DISPLAY, waits for its
window "TesvorClock" to show, closes it as a window manager's close button
does (WM_DELETE_WINDOW), and expects the program to end with status 0."""
import os
import subprocess
import tempfile
import time

from Xlib import X, display, protocol

BOUND = 60  # seconds; only a fault takes as long


def clock_window(screen, connection):
    for window in screen.root.query_tree().children:
        name = window.get_full_property(connection.intern_atom("_NET_WM_NAME"), 0) or None
        title = name.value.decode() if name else window.get_wm_name()
        if title == "TesvorClock" and window.get_attributes().map_state == X.IsViewable:
            return window
    return None


def wait(what, test):
    deadline = time.monotonic() + BOUND
    while time.monotonic() < deadline:
        result = test()
        if result:
            return result
        time.sleep(0.2)
    raise SystemExit(f"FAIL: {what} did not come within {BOUND} s")


def main():
    home = tempfile.mkdtemp(prefix="tesvorclock-")
    runtime = os.path.join(home, "runtime")
    os.mkdir(runtime, 0o700)
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS")}
    environment.update(HOME=home, XDG_RUNTIME_DIR=runtime,
                       XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_STATE_HOME=os.path.join(home, "state"))
    errors = open(os.path.join(home, "stderr"), "w+")
    program = subprocess.Popen(["tesvorclock"], env=environment, stderr=errors, cwd=home)
    try:
        connection = display.Display()
        screen = connection.screen()

        def shown():
            if program.poll() is not None:
                raise SystemExit(f"FAIL: the program ended with status {program.returncode}")
            return clock_window(screen, connection)

        window = wait("the clock window", shown)
        print("the clock window shows:", hex(window.id))
        protocols = connection.intern_atom("WM_PROTOCOLS")
        delete = connection.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        connection.flush()
        status = program.wait(BOUND)
        print("the program ended with status", status)
        if status != 0:
            raise SystemExit(f"FAIL: status {status}")
        if os.listdir(runtime):
            raise SystemExit(f"FAIL: left in the runtime folder: {os.listdir(runtime)}")
    finally:
        if program.poll() is None:
            program.kill()
        errors.seek(0)
        said = errors.read()
        if said:
            print("the program said:", said)


main()
