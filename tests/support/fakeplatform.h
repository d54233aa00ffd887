#pragma once

#include "runtime/platform.h"
#include "runtime/wallclockalarm.h"

#include <QList>
#include <QStringList>

#include <deque>
#include <functional>

// Remembers the moment it is set for; the test rings it.
class FakeAlarm final : public WallClockAlarm {
public:
    void setFor(qint64 epochMsecs) override { moment = epochMsecs; }
    void cancel() override { moment.reset(); }

    std::optional<qint64> moment;
};

// Stands in for the desktop: a clock the test sets, boxes and the colour
// dialog that answer at once, and a record of what was shown in what order.
class FakePlatform final : public Platform {
public:
    struct Box {
        QString prompt;
        QString title;
        BoxIcon icon;
        BoxArrival arrival;
    };
    struct ColorRequest {
        QColor initial;
        bool withHelpButton;
    };

    QDateTime now() const override
    {
        ++clockReadings;
        return clock;
    }

    WallClockAlarm& alarm() override { return wallClockAlarm; }

    void messageBox(const QString& prompt, const QString& title, BoxIcon icon, BoxArrival arrival) override
    {
        boxes.append({prompt, title, icon, arrival});
        events.append(QStringLiteral("box:") + title);
        if (whileBoxOpen)
            whileBoxOpen();
    }

    void beep() override { events.append(QStringLiteral("beep")); }

    std::optional<QColor> chooseColor(QWidget*, const QColor& initial, bool withHelpButton) override
    {
        colorRequests.append({initial, withHelpButton});
        if (onColorDialog)
            onColorDialog();
        if (colorAnswers.empty())
            return std::nullopt;
        const auto answer = colorAnswers.front();
        colorAnswers.pop_front();
        return answer;
    }

    void popupMenu(QMenu& menu, std::optional<QPoint> position) override
    {
        ++popups;
        popupPosition = position;
        if (onPopup)
            onPopup(menu);
    }

    int beeps() const { return int(events.count(QStringLiteral("beep"))); }

    QDateTime clock{QDate(2026, 12, 13), QTime(7, 29, 0)};
    mutable int clockReadings = 0;
    FakeAlarm wallClockAlarm;
    QList<Box> boxes;
    QStringList events;
    std::function<void()> whileBoxOpen;
    std::function<void()> onColorDialog;
    std::deque<std::optional<QColor>> colorAnswers; // an empty entry cancels
    QList<ColorRequest> colorRequests;
    int popups = 0;
    std::optional<QPoint> popupPosition; // of the last popup; empty at the pointer
    std::function<void(QMenu&)> onPopup;
};
