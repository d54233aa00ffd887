#include "reminder/duemoment.h"

#include <QDateTime>
#include <QTimeZone>

namespace DueMoment {

namespace {

constexpr qint64 msecsPerMinute = 60 * 1000;
// The alarm's minute comes within a day, or a day and the hour a change
// of the clock adds; two days leave room for any zone's changes.
constexpr int minutesLookedAhead = 2 * 24 * 60;

// The reading of the local clock as a plain date and time, to compare
// across changes of the offset.
QDateTime plainReading(qint64 moment)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(moment);
    return QDateTime(local.date(), QTime(local.time().hour(), local.time().minute()), QTimeZone::utc());
}

// The first reading of the alarm time after `reading`.
QDateTime nextAlarmReading(const QDateTime& reading, QTime alarm)
{
    const QDateTime sameDay(reading.date(), alarm, QTimeZone::utc());
    return sameDay > reading ? sameDay : sameDay.addDays(1);
}

} // namespace

qint64 after(qint64 armed, QTime alarm)
{
    const QTime alarmMinute(alarm.hour(), alarm.minute());
    const qint64 armedMinute = armed - (armed % msecsPerMinute + msecsPerMinute) % msecsPerMinute;
    QDateTime previous = plainReading(armedMinute - msecsPerMinute);
    for (int step = 0; step < minutesLookedAhead; ++step) {
        const qint64 moment = armedMinute + step * msecsPerMinute;
        const QDateTime reading = plainReading(moment);
        // A clock that jumps forward passes the alarm without reading it.
        if (reading.time() == alarmMinute || nextAlarmReading(previous, alarmMinute) < reading)
            return moment;
        previous = reading;
    }
    return armedMinute + minutesLookedAhead * msecsPerMinute;
}

} // namespace DueMoment
