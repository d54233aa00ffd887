#pragma once

#include "desktop/bell.h"
#include "runtime/platform.h"
#include "runtime/wallclockalarm.h"

// The real desktop, through Qt's own widgets.
class QtPlatform final : public Platform {
public:
    // The local time, read once: its offset from UTC comes with it, so
    // the moment it stands for needs no second look at the time zone.
    QDateTime now() const override;
    WallClockAlarm& alarm() override { return wallClockAlarm; }
    void messageBox(const QString& prompt, const QString& title, BoxIcon icon, BoxArrival arrival) override;
    void beep() override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial, bool withHelpButton) override;
    void popupMenu(QMenu& menu, std::optional<QPoint> position) override;

private:
    void addHelpButton(QWidget& dialog);

    TimerFdAlarm wallClockAlarm;
    Bell bell;
};
