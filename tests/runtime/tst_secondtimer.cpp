#include "runtime/secondtimer.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/pulsedriver.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

namespace {

const QDate day(2026, 12, 13);

QDateTime at(int hour, int minute, int second, int msec, const QDate& date = day)
{
    return QDateTime(date, QTime(hour, minute, second, msec));
}

// A moment given in UTC, read in Berlin.
QDateTime inBerlin(const QDate& date, int hour, int minute, int second, int msec)
{
    return QDateTime(date, QTime(hour, minute, second, msec), QTimeZone::utc())
        .toTimeZone(QTimeZone("Europe/Berlin"));
}

// A pulse on the fake clock, woken by hand.
struct PulseRig {
    FakePlatform platform;
    SecondPulse pulse{platform};

    void enableAt(SecondTimer& timer, const QDateTime& time)
    {
        platform.clock = time;
        timer.setEnabled(true);
    }

    // The wake-up as the event loop would run it, its ticks delivered.
    void wakeAt(const QDateTime& time)
    {
        platform.clock = time;
        pulse.wake();
        QCoreApplication::sendPostedEvents();
    }
};

} // namespace

class TestSecondTimer : public QObject {
    Q_OBJECT

private slots:
    void delayToNextTurn_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("delay");
        QTest::newRow(".000") << at(10, 15, 20, 0) << 1002;
        QTest::newRow(".001") << at(10, 15, 20, 1) << 1001;
        QTest::newRow(".500") << at(10, 15, 20, 500) << 502;
        QTest::newRow(".999") << at(10, 15, 20, 999) << 3;
        QTest::newRow("before midnight") << at(23, 59, 59, 999) << 3;
    }

    void delayToNextTurn()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, delay);
        QCOMPARE(SecondTurns::delayToNextTurn(now), delay);
    }

    void turnsFollowTheWallClock_data()
    {
        const QDate summerTime(2026, 3, 29);
        const QDate winterTime(2026, 10, 25);
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("firstDelay");
        QTest::addColumn<QList<QDateTime>>("wakes");
        QTest::addColumn<QList<bool>>("turned");
        QTest::addColumn<QList<int>>("delays");

        QTest::newRow("steady") << at(10, 0, 0, 300) << 702
                                << QList{at(10, 0, 1, 2), at(10, 0, 2, 3), at(10, 0, 3, 2)}
                                << QList{true, true, true} << QList{1000, 999, 1000};
        QTest::newRow("set back within the second")
            << at(10, 0, 0, 300) << 702 << QList{at(10, 0, 0, 802), at(10, 0, 1, 2)} << QList{false, true}
            << QList{200, 1000};
        QTest::newRow("set back an hour")
            << at(10, 0, 0, 300) << 702 << QList{at(9, 0, 0, 502), at(9, 0, 1, 2)} << QList{true, true}
            << QList{500, 1000};
        QTest::newRow("set forward, or a suspend")
            << at(10, 0, 0, 300) << 702 << QList{at(10, 30, 1, 502), at(10, 30, 2, 2)} << QList{true, true}
            << QList{500, 1000};
        QTest::newRow("midnight") << at(23, 59, 59, 500) << 502 << QList{at(0, 0, 0, 2, day.addDays(1))}
                                  << QList{true} << QList{1000};
        // In Berlin 01:59:59 is followed by 03:00:00 in March, and 02:59:59
        // summer time by 02:00:00 winter time in October.
        QTest::newRow("summer time begins")
            << inBerlin(summerTime, 0, 59, 59, 2) << 1000 << QList{inBerlin(summerTime, 1, 0, 0, 2)}
            << QList{true} << QList{1000};
        QTest::newRow("summer time ends")
            << inBerlin(winterTime, 0, 59, 59, 2) << 1000 << QList{inBerlin(winterTime, 1, 0, 0, 2)}
            << QList{true} << QList{1000};
    }

    void turnsFollowTheWallClock()
    {
        QFETCH(QDateTime, start);
        QFETCH(int, firstDelay);
        QFETCH(QList<QDateTime>, wakes);
        QFETCH(QList<bool>, turned);
        QFETCH(QList<int>, delays);
        SecondTurns turns;
        QCOMPARE(turns.start(start), firstDelay);
        for (qsizetype i = 0; i < wakes.size(); ++i) {
            const SecondTurns::Wake wake = turns.wake(wakes[i]);
            QCOMPARE(wake.turned, turned[i]);
            QCOMPARE(wake.delay, delays[i]);
        }
    }

    void firstTickOneIntervalAfterEnabling_data()
    {
        QTest::addColumn<int>("enabledAtMsec");
        QTest::addColumn<QList<QDateTime>>("wakes");
        QTest::addColumn<QList<QDateTime>>("ticks");
        // Enabled at 10:15:20 and the given millisecond.
        QTest::newRow(".000") << 0 << QList{at(10, 15, 21, 0), at(10, 15, 22, 2), at(10, 15, 23, 2)}
                              << QList{at(10, 15, 21, 0), at(10, 15, 22, 2), at(10, 15, 23, 2)};
        for (const int msec : {300, 500, 600, 999}) {
            QTest::addRow(".%03d", msec)
                << msec
                << QList{at(10, 15, 21, 2), at(10, 15, 21, msec), at(10, 15, 22, 2), at(10, 15, 23, 2)}
                << QList{at(10, 15, 21, msec), at(10, 15, 22, 2), at(10, 15, 23, 2)};
        }
    }

    void firstTickOneIntervalAfterEnabling()
    {
        QFETCH(int, enabledAtMsec);
        QFETCH(QList<QDateTime>, wakes);
        QFETCH(QList<QDateTime>, ticks);
        PulseRig rig;
        SecondTimer timer(rig.pulse, nullptr);
        QList<QDateTime> ticked;
        connect(&timer, &SecondTimer::timeout, this, [&] { ticked.append(rig.platform.clock); });
        rig.enableAt(timer, at(10, 15, 20, enabledAtMsec));
        QList<QDateTime> woken;
        for (qsizetype wake = 0; wake < wakes.size(); ++wake) {
            wakeWhenDue(rig.platform, rig.pulse);
            woken.append(rig.platform.clock);
        }
        QCOMPARE(woken, wakes);
        QCOMPARE(ticked, ticks);
    }

    // Wake-ups timed by hand: late, early, or after the wall clock was set.
    void firstTickThenTheTurns_data()
    {
        QTest::addColumn<QDateTime>("enabledAt");
        QTest::addColumn<QList<QDateTime>>("wakes");
        QTest::addColumn<QList<int>>("tickCounts");
        QTest::newRow("turn woken after the first tick")
            << at(10, 15, 20, 0) << QList{at(10, 15, 21, 0), at(10, 15, 21, 2), at(10, 15, 22, 2)}
            << QList{1, 1, 2};
        QTest::newRow("first tick late, with the turn")
            << at(10, 15, 20, 0) << QList{at(10, 15, 21, 2), at(10, 15, 22, 2)} << QList{1, 2};
        QTest::newRow("woken early") << at(10, 15, 20, 300) << QList{at(10, 15, 21, 299), at(10, 15, 21, 300)}
                                     << QList{0, 1};
        QTest::newRow("set back while waiting")
            << at(10, 15, 20, 300) << QList{at(9, 15, 21, 2), at(9, 15, 22, 2)} << QList{1, 2};
        QTest::newRow("set forward while waiting")
            << at(10, 15, 20, 300) << QList{at(10, 45, 0, 2), at(10, 45, 1, 2)} << QList{1, 2};
    }

    void firstTickThenTheTurns()
    {
        QFETCH(QDateTime, enabledAt);
        QFETCH(QList<QDateTime>, wakes);
        QFETCH(QList<int>, tickCounts);
        PulseRig rig;
        SecondTimer timer(rig.pulse, nullptr);
        QSignalSpy ticks(&timer, &SecondTimer::timeout);
        rig.enableAt(timer, enabledAt);
        for (qsizetype i = 0; i < wakes.size(); ++i) {
            rig.wakeAt(wakes[i]);
            QCOMPARE(ticks.count(), tickCounts[i]);
        }
    }

    void timersShareOneWakeUp()
    {
        PulseRig rig;
        SecondTimer clock(rig.pulse, nullptr);
        SecondTimer reminder(rig.pulse, nullptr);
        QSignalSpy clockTicks(&clock, &SecondTimer::timeout);
        QSignalSpy reminderTicks(&reminder, &SecondTimer::timeout);
        QVERIFY(!rig.pulse.isRunning());

        rig.enableAt(clock, at(10, 15, 20, 0));
        rig.enableAt(reminder, at(10, 15, 20, 300));
        QVERIFY(rig.pulse.isRunning());
        QCOMPARE(rig.pulse.wakeDelay(), 700);
        for (int wake = 0; wake < 4; ++wake)
            wakeWhenDue(rig.platform, rig.pulse);
        // Woken at .000, .300 and on two turns: once a second from now on.
        QCOMPARE(rig.platform.clock, at(10, 15, 23, 2));
        QCOMPARE(rig.pulse.wakeDelay(), 1000);
        QCOMPARE(clockTicks.count(), 3);
        QCOMPARE(reminderTicks.count(), 3);

        reminder.setEnabled(false);
        QVERIFY(rig.pulse.isRunning());
        clock.setEnabled(false);
        QVERIFY(!rig.pulse.isRunning());
    }

    void enablingBetweenATurnAndItsWakeUpSkipsNoSecond()
    {
        PulseRig rig;
        SecondTimer clock(rig.pulse, nullptr);
        SecondTimer reminder(rig.pulse, nullptr);
        QSignalSpy clockTicks(&clock, &SecondTimer::timeout);
        rig.enableAt(clock, at(10, 15, 20, 0));
        wakeWhenDue(rig.platform, rig.pulse);
        rig.enableAt(reminder, at(10, 15, 22, 1));
        wakeWhenDue(rig.platform, rig.pulse);
        QCOMPARE(rig.platform.clock, at(10, 15, 22, 2));
        QCOMPARE(clockTicks.count(), 2);
    }

    void aTickInFlightIsDroppedWhenDisabled_data()
    {
        QTest::addColumn<bool>("enabledAgain");
        QTest::newRow("disabled") << false;
        QTest::newRow("disabled and enabled again") << true;
    }

    void aTickInFlightIsDroppedWhenDisabled()
    {
        QFETCH(bool, enabledAgain);
        PulseRig rig;
        SecondTimer timer(rig.pulse, nullptr);
        QSignalSpy ticks(&timer, &SecondTimer::timeout);
        rig.enableAt(timer, at(10, 15, 20, 0));
        rig.platform.clock = at(10, 15, 21, 2);
        rig.pulse.wake();
        timer.setEnabled(false);
        timer.setEnabled(enabledAgain);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(ticks.count(), 0);
    }

    void aHandlerWaitingInABoxHoldsBackNoOtherTimer()
    {
        PulseRig rig;
        SecondTimer reminder(rig.pulse, nullptr);
        SecondTimer clock(rig.pulse, nullptr);
        QSignalSpy clockTicks(&clock, &SecondTimer::timeout);
        int clockTicksSeenInTheBox = -1;
        connect(&reminder, &SecondTimer::timeout, this, [&] {
            // A modal box runs the event loop until it is dismissed.
            QCoreApplication::sendPostedEvents();
            clockTicksSeenInTheBox = int(clockTicks.count());
        });
        rig.enableAt(reminder, at(10, 15, 20, 0));
        rig.enableAt(clock, at(10, 15, 20, 0));
        rig.wakeAt(at(10, 15, 21, 2));
        QCOMPARE(clockTicksSeenInTheBox, 1);
    }
};

QTEST_MAIN(TestSecondTimer)
#include "tst_secondtimer.moc"
