#pragma once

#include <QColor>
#include <QDateTime>
#include <QPoint>
#include <QString>

#include <optional>

class QMenu;
class QWidget;
class WallClockAlarm;

enum class BoxIcon { None, Critical };
// A box comes because the user did something, or unasked (a reminder), when
// the user may be typing elsewhere: keys of its first second do not dismiss it.
enum class BoxArrival { Asked, Unasked };

// Everything the windows take from the desktop that a test must be able to
// stand in for: the clock and its alarm, modal boxes, the beep, the colour
// dialog and the popup menu.
class Platform {
public:
    virtual ~Platform() = default;

    virtual QDateTime now() const = 0;
    // Rings at a moment of the clock that now() reads.
    virtual WallClockAlarm& alarm() = 0;
    // Modal, OK only; the prompt is always shown as plain text.
    virtual void messageBox(const QString& prompt, const QString& title, BoxIcon icon,
                            BoxArrival arrival) = 0;
    virtual void beep() = 0;
    // Empty when the user cancels.
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial,
                                              bool withHelpButton) = 0;
    // At the mouse pointer when no position is given. Returns when the menu
    // has closed; a chosen item has triggered by then.
    virtual void popupMenu(QMenu& menu, std::optional<QPoint> position) = 0;
};
