/*
 * Finds the room a window may take: the available area of its parent's screen, or else the
 * pointer's, or else the primary screen, less the frame the parent actually shows or the fixed
 * allowance.
 */
#include "runtime/screenfit.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ScreenFit {

QRect availableArea(const QWidget* parent)
{
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

QSize room(const QWidget* parent)
{
    QSize frame = frameAllowance;
    if (parent && parent->window()->isVisible()) {
        const QWidget* framed = parent->window();
        const QSize parentFrame = framed->frameGeometry().size() - framed->geometry().size();
        // A parent the window manager has not framed yet reports no frame, so the allowance stays.
        if (parentFrame.width() > 0 || parentFrame.height() > 0)
            frame = parentFrame;
    }
    return availableArea(parent).size() - frame;
}

} // namespace ScreenFit
