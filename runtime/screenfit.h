#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Where a window of the program has room on the screen.
namespace ScreenFit {

// The window manager's frame, title bar included, is not known before a
// window is shown; this is more than common frames take.
constexpr QSize frameAllowance(16, 48);

// The available area of the screen where a window comes up: its parent's,
// or for a window without one, that of the mouse pointer.
QRect availableArea(const QWidget* parent = nullptr);

// The largest client area that lies whole in that area with its frame: the
// frame as the parent has it, or the allowance for a window without a
// parent or one not yet framed.
QSize room(const QWidget* parent = nullptr);

} // namespace ScreenFit
