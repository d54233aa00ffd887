#pragma once

class QApplication;

// Under Wayland, Qt draws the title bars itself, with a maximise button on
// every window, fixed-size ones included. Qt sends the compositor the
// request to maximise, acknowledges its answer, yet keeps the window at its
// fixed size; the next frame then breaks the protocol (weston ends the
// program: "xdg_surface geometry does not match the configured maximized
// state"), and a clock draws a frame every second. Qt 6.4 cannot be told
// that such a window has no maximise button, so the request is taken back
// in the same batch, before the compositor answers it: the window stays as
// it is. The same holds for full screen. Does nothing on other platforms.
namespace WaylandFixedSize {

// Watches every fixed-size window of the program as it is first shown.
void keepWindowsAsTheyAre(QApplication& application);

} // namespace WaylandFixedSize
