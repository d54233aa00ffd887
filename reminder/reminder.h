#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTime>
#include <QTimer>

#include <memory>
#include <optional>

class KeptReminder;
class TimeTexts;

// A reminder's whole life, from arming to its box, and its copy kept
// between runs; it knows no window. The alarm time is a time on the wall
// clock: the reminder is due the first time after arming that the local
// clock reads it, counted anew when the time zone changes.
class Reminder : public QObject {
    Q_OBJECT

public:
    enum class State { None, Armed, Showing };

    // Where the copy is kept, and what the autostart entry that restores it
    // at the next login starts; without an autostart folder, no entry.
    struct Places {
        QString state;
        QString autostart;
        QString executable;
    };

    Reminder(const TimeTexts& texts, const Places& places, QObject* parent = nullptr);
    ~Reminder() override;

    // The kept reminder, armed, unless none is kept or another running
    // program holds it. One that cannot be used (unreadable, or with an
    // alarm time the clock never reads) is set aside: the RuntimeError
    // thrown names the file and what is wrong.
    static std::unique_ptr<Reminder> restore(const TimeTexts& texts, const Places& places,
                                             const QDateTime& now);
    // Whether no reminder is kept at all, held or not: a quick look, before
    // any display is reached. An autostart entry left without one (the
    // file removed by hand, say) is removed then.
    static bool noneKept(const Places& places);

    State state() const { return current; }
    const QString& alarmText() const { return typedAlarm; }
    const QString& message() const { return text; }
    // ms since the epoch; empty while the alarm text names no time.
    std::optional<qint64> dueMoment() const { return due; }
    qint64 armedMoment() const { return armed; }
    bool holdsKeptCopy() const;

    // Whether the clock ever reads the text: hh, the regional time
    // separator, mm, from 00 to 23 hours and 00 to 59 minutes, in digits of
    // any script.
    bool canMatch(const QString& alarmText) const;

    // Armed, a changed alarm time counts from now, and the copy kept
    // follows once the typing pauses; one the clock never reads is not kept.
    void setAlarmText(const QString& alarmText, const QDateTime& now);
    void setMessage(const QString& message);
    // With an alarm time the clock can read; armed anew when armed already.
    void arm(const QDateTime& now);
    // The watch, at each tick: true when the reminder fires, once; it then
    // shows its box until it is forgotten.
    bool firesAt(const QDateTime& now);
    // The message, and below it when the reminder was due if it fires more
    // than a minute after both that and its arming.
    QString prompt(const QDateTime& now) const;
    // Dismissed, cancelled or closed: nothing armed, nothing kept.
    void forget();

signals:
    // Keeping or forgetting the copy failed; the reminder itself goes on.
    void failed(const QString& message);

private:
    void countFrom(qint64 moment);
    void recordOffsets();
    bool zoneChanged();
    void followZone(qint64 now);
    void keepSoon();
    void keep();

    const TimeTexts& texts;
    std::unique_ptr<KeptReminder> kept;
    QTimer keepTimer;
    State current = State::None;
    QString typedAlarm;
    std::optional<QTime> alarm;
    QString text;
    std::optional<qint64> due;
    qint64 armed = 0;
    qint64 since = 0;
    // The local clock's offsets at `since` and at the due moment when it
    // was counted: unchanged, the zone needs no second look.
    int offsetAtSince = 0;
    int offsetAtDue = 0;
};
