#pragma once

#include <QWidget>

namespace NetWmState {

// Asks the window manager to leave the top-level window out of the taskbar
// and the pager. Call it while the window is unmapped, just before it is
// shown: the state is read when the window is mapped. Does nothing outside X11.
void skipTaskbarAndPager(QWidget& window);

// Asks the window manager to move the mapped top-level window to the
// workspace in view, so that showing it brings it before the user wherever
// it was left. Does nothing outside X11 or for a window on every workspace.
void moveToCurrentDesktop(QWidget& window);

} // namespace NetWmState
