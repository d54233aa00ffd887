/*
 * Checks DueMoment::after. Given the moment of arming in milliseconds since the epoch and an alarm
 * clock time, it returns the moment the reminder is due. The expected moments are built from
 * Berlin wall times, or given in UTC where a Berlin reading is missing or repeated across a
 * daylight-saving change. The rows cover the current minute, the next day, midnight, the spring
 * jump and the autumn repeat.
 */
#include "reminder/duemoment.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>

#include <ctime>

namespace {

// This is a named zone that does not depend on TZ; every expected Berlin reading is computed in
// it.
const QTimeZone berlin("Europe/Berlin");

// A reading of the clock in Berlin, as the moment it stands for.
qint64 berlinTime(const QDate& date, int hour, int minute, int second = 0)
{
    // Around the transitions a wall time can be missing or can occur twice, so the rows near them
    // use utcTime to give an exact moment.
    return QDateTime(date, QTime(hour, minute, second), berlin).toMSecsSinceEpoch();
}

qint64 utcTime(const QDate& date, int hour, int minute)
{
    return QDateTime(date, QTime(hour, minute), QTimeZone::utc()).toMSecsSinceEpoch();
}

const QDate day(2026, 12, 13);
// In Berlin 01:59:59 is followed by 03:00:00 on this day...
const QDate springForward(2026, 3, 29);
// ... and 02:59:59 summer time by 02:00:00 winter time on this one.
const QDate fallBack(2026, 10, 25);

} // namespace

class TestDueMoment : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // TZ is set to the same zone the expected values use, and tzset makes the C runtime take
        // it up before the tests run.
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    void firstReadingOfTheAlarmTime_data()
    {
        QTest::addColumn<qint64>("armed");
        QTest::addColumn<QTime>("alarm");
        QTest::addColumn<qint64>("due");
        QTest::newRow("later today") << berlinTime(day, 7, 0) << QTime(7, 30) << berlinTime(day, 7, 30);
        // Armed at 07:30:20, the reminder is still in its own minute, so it is due at 07:30:00, a
        // moment earlier than the arming.
        QTest::newRow("in its own minute")
            << berlinTime(day, 7, 30, 20) << QTime(7, 30) << berlinTime(day, 7, 30);
        QTest::newRow("in the last second of its minute")
            << berlinTime(day, 7, 30, 59) << QTime(7, 30) << berlinTime(day, 7, 30);
        // Once 07:30 has passed, the next reading is on the following day.
        QTest::newRow("passed today")
            << berlinTime(day, 7, 31) << QTime(7, 30) << berlinTime(day.addDays(1), 7, 30);
        QTest::newRow("midnight") << berlinTime(day, 23, 59, 30) << QTime(0, 0)
                                  << berlinTime(day.addDays(1), 0, 0);
        // 02:30 does not exist on this day, so it is due at the jump itself: 01:00 UTC, which
        // Berlin shows as 03:00 summer time.
        QTest::newRow("skipped by summer time: when the clock jumps")
            << berlinTime(springForward, 1, 0) << QTime(2, 30) << utcTime(springForward, 1, 0);
        QTest::newRow("skipped the next day")
            << berlinTime(springForward.addDays(-1), 3, 0) << QTime(2, 30) << utcTime(springForward, 1, 0);
        // 03:15 summer time is UTC+2, which gives 01:15 UTC.
        QTest::newRow("the hour after the jump as usual")
            << berlinTime(springForward, 1, 0) << QTime(3, 15) << utcTime(springForward, 1, 15);
        // 00:00 UTC is 02:00 summer time, so the first 02:30 is 00:30 UTC. The second 02:30, in
        // winter time at UTC+1, is 01:30 UTC.
        QTest::newRow("read twice in autumn: the first time")
            << utcTime(fallBack, 0, 0) << QTime(2, 30) << utcTime(fallBack, 0, 30);
        // 00:45 UTC is 02:45 summer time, after the first reading, so the second reading is due.
        QTest::newRow("read twice, armed in between: the second time")
            << utcTime(fallBack, 0, 45) << QTime(2, 30) << utcTime(fallBack, 1, 30);
        // 01:45 UTC is 02:45 winter time, past both readings, so the reminder moves to the next
        // day.
        QTest::newRow("after both readings: the next day")
            << utcTime(fallBack, 1, 45) << QTime(2, 30) << berlinTime(fallBack.addDays(1), 2, 30);
    }

    void firstReadingOfTheAlarmTime()
    {
        QFETCH(qint64, armed);
        QFETCH(QTime, alarm);
        QFETCH(qint64, due);
        const qint64 found = DueMoment::after(armed, alarm);
        // If the check fails, the message shows the moment found as a Berlin ISO time.
        QVERIFY2(found == due,
                 qPrintable(QDateTime::fromMSecsSinceEpoch(found, berlin).toString(Qt::ISODate)));
    }
};

QTEST_GUILESS_MAIN(TestDueMoment)
#include "tst_duemoment.moc"
