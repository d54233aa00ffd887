/*
 * Tests timers that tick on whole seconds of the wall clock and share one pulse. SecondTurns works
 * in milliseconds since the epoch. It computes the next whole-second turn after a reading and, on
 * each wake, says whether a turn was passed and which turn comes next. SecondPulse sets the fake
 * platform's wall-clock alarm and makes its enabled SecondTimers emit timeout. The tests cover
 * rounding up to the next second, a clock set back or forward, daylight-saving changes, a first
 * tick one interval after enabling, timers sharing one alarm and one clock reading, a timer
 * disabled during a wake, and a handler that runs a nested event loop.
 */
#include "runtime/secondtimer.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/pulsedriver.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

namespace {

// A fixed day, so no result depends on today's date; rows that cross midnight use day.addDays(1).
const QDate day(2026, 12, 13);

// A QDateTime built without a zone is read in local time.
QDateTime at(int hour, int minute, int second, int msec, const QDate& date = day)
{
    return QDateTime(date, QTime(hour, minute, second, msec));
}

// A moment given in UTC, read in Berlin.
QDateTime inBerlin(const QDate& date, int hour, int minute, int second, int msec)
{
    // Built in UTC, so the instant is fixed whatever the local zone is; only its reading is in
    // Berlin, and toMSecsSinceEpoch does not change.
    return QDateTime(date, QTime(hour, minute, second, msec), QTimeZone::utc())
        .toTimeZone(QTimeZone("Europe/Berlin"));
}

// A pulse on the fake clock, its alarm rung by hand.
struct PulseRig {
    FakePlatform platform;
    // The pulse reads the fake clock and sets the fake alarm, so each test controls both.
    SecondPulse pulse{platform, platform.alarm()};

    void enableAt(SecondTimer& timer, const QDateTime& time)
    {
        // The clock is set first, so the timer is enabled at this reading.
        platform.clock = time;
        timer.setEnabled(true);
    }

    void wakeAt(const QDateTime& time)
    {
        // Rings the pulse by hand at any moment, whether or not the alarm is due, which lets tests
        // wake it early, late or after a clock set.
        platform.clock = time;
        pulse.wake();
    }

    QDateTime alarmMoment() const
    {
        // Needs an alarm to be set: value() throws std::bad_optional_access on an empty moment.
        return QDateTime::fromMSecsSinceEpoch(platform.wallClockAlarm.moment.value());
    }
};

} // namespace

class TestSecondTimer : public QObject {
    Q_OBJECT

private slots:
    // The turn is always strictly after the reading: .000 goes on to the following second, and
    // 23:59:59.999 rolls over to midnight of the next day.
    void nextTurn_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("turn");
        QTest::newRow(".000") << at(10, 15, 20, 0) << at(10, 15, 21, 0);
        QTest::newRow(".001") << at(10, 15, 20, 1) << at(10, 15, 21, 0);
        QTest::newRow(".500") << at(10, 15, 20, 500) << at(10, 15, 21, 0);
        QTest::newRow(".999") << at(10, 15, 20, 999) << at(10, 15, 21, 0);
        QTest::newRow("before midnight") << at(23, 59, 59, 999) << at(0, 0, 0, 0, day.addDays(1));
    }

    void nextTurn()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, turn);
        QCOMPARE(SecondTurns::nextTurn(now.toMSecsSinceEpoch()), turn.toMSecsSinceEpoch());
    }

    // Wake-ups come on the turns, and whenever the wall clock was set.
    void turnsFollowTheWallClock_data()
    {
        const QDate summerTime(2026, 3, 29);
        const QDate winterTime(2026, 10, 25);
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QList<QDateTime>>("wakes");
        QTest::addColumn<QList<bool>>("turned");

        // Started at 10:00:00.300, the first turn is 10:00:01, and each wake on a turn reports a
        // turn.
        QTest::newRow("steady") << at(10, 0, 0, 300)
                                << QList{at(10, 0, 1, 0), at(10, 0, 2, 0), at(10, 0, 3, 0)}
                                << QList{true, true, true};
        // A wake at 10:00:00.802 comes before the awaited 10:00:01 turn, so it reports none; the
        // next wake, at 10:00:01, does.
        QTest::newRow("set back within the second")
            << at(10, 0, 0, 300) << QList{at(10, 0, 0, 802), at(10, 0, 1, 0)} << QList{false, true};
        // A reading an hour before the awaited turn does count as turned, unlike the early wake
        // above; the next turn is then 09:00:01.
        QTest::newRow("set back an hour")
            << at(10, 0, 0, 300) << QList{at(9, 0, 0, 502), at(9, 0, 1, 0)} << QList{true, true};
        // A jump forward of half an hour counts as one turn, and the next turn is 10:30:02.
        QTest::newRow("set forward, or a suspend")
            << at(10, 0, 0, 300) << QList{at(10, 30, 1, 502), at(10, 30, 2, 0)} << QList{true, true};
        QTest::newRow("midnight") << at(23, 59, 59, 500) << QList{at(0, 0, 0, 0, day.addDays(1))}
                                  << QList{true};
        // In Berlin 01:59:59 is followed by 03:00:00 in March, and 02:59:59
        // summer time by 02:00:00 winter time in October.
        QTest::newRow("summer time begins")
            << inBerlin(summerTime, 0, 59, 59, 0) << QList{inBerlin(summerTime, 1, 0, 0, 0)} << QList{true};
        QTest::newRow("summer time ends")
            << inBerlin(winterTime, 0, 59, 59, 0) << QList{inBerlin(winterTime, 1, 0, 0, 0)} << QList{true};
    }

    void turnsFollowTheWallClock()
    {
        QFETCH(QDateTime, start);
        QFETCH(QList<QDateTime>, wakes);
        QFETCH(QList<bool>, turned);
        SecondTurns turns;
        // start returns the first turn, e.g. 10:00:01 for a start at 10:00:00.300.
        QCOMPARE(turns.start(start.toMSecsSinceEpoch()), SecondTurns::nextTurn(start.toMSecsSinceEpoch()));
        for (qsizetype i = 0; i < wakes.size(); ++i) {
            const qint64 wakeTime = wakes[i].toMSecsSinceEpoch();
            const SecondTurns::Wake wake = turns.wake(wakeTime);
            QCOMPARE(wake.turned, turned[i]);
            // Whatever a wake reports, the next turn is the whole second after its own reading.
            QCOMPARE(wake.nextTurn, SecondTurns::nextTurn(wakeTime));
        }
    }

    // Enabled at 10:15:20.300, the first tick comes at 10:15:21.300, one full second later, and
    // then on the turns at :22 and :23; enabled on .000, every tick is on a turn.
    void firstTickOneIntervalAfterEnabling_data()
    {
        QTest::addColumn<int>("enabledAtMsec");
        QTest::addColumn<QList<QDateTime>>("wakes");
        QTest::addColumn<QList<QDateTime>>("ticks");
        // Enabled at 10:15:20 and the given millisecond.
        const QList<QDateTime> onTheTurns{at(10, 15, 21, 0), at(10, 15, 22, 0), at(10, 15, 23, 0)};
        QTest::newRow(".000") << 0 << onTheTurns << onTheTurns;
        for (const int msec : {1, 300, 999}) {
            const QList<QDateTime> firstThenTurns{at(10, 15, 21, msec), at(10, 15, 22, 0), at(10, 15, 23, 0)};
            // Rows are named ".001", ".300" and ".999".
            QTest::addRow(".%03d", msec) << msec << firstThenTurns << firstThenTurns;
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
        // Records the fake clock at each tick, to compare with the expected moments.
        connect(&timer, &SecondTimer::timeout, this, [&] { ticked.append(rig.platform.clock); });
        rig.enableAt(timer, at(10, 15, 20, enabledAtMsec));
        QList<QDateTime> woken;
        for (qsizetype wake = 0; wake < wakes.size(); ++wake) {
            // Each wake is expected to land on the next listed moment, and every wake in these
            // rows ticks.
            wakeWhenDue(rig.platform, rig.pulse);
            woken.append(rig.platform.clock);
        }
        QCOMPARE(woken, wakes);
        QCOMPARE(ticked, ticks);
    }

    // Wake-ups rung by hand: late, early, or after the wall clock was set.
    void firstTickThenTheTurns_data()
    {
        QTest::addColumn<QDateTime>("enabledAt");
        QTest::addColumn<QList<QDateTime>>("wakes");
        QTest::addColumn<QList<int>>("tickCounts");
        // A second wake at 21.002, after the first tick at 21.000, falls in the same second and
        // gives no tick; the next tick comes at 22.000.
        QTest::newRow("woken again within the second of the first tick")
            << at(10, 15, 20, 0) << QList{at(10, 15, 21, 0), at(10, 15, 21, 2), at(10, 15, 22, 0)}
            << QList{1, 1, 2};
        // A first tick that comes late, at 21.002, still ticks, and the next tick comes on the
        // 22.000 turn.
        QTest::newRow("first tick late, with the turn")
            << at(10, 15, 20, 0) << QList{at(10, 15, 21, 2), at(10, 15, 22, 0)} << QList{1, 2};
        // The first tick is due at 21.300, so a wake at 21.299 gives none and a wake at 21.300
        // gives it.
        QTest::newRow("woken early") << at(10, 15, 20, 300) << QList{at(10, 15, 21, 299), at(10, 15, 21, 300)}
                                     << QList{0, 1};
        // The clock is set back an hour before the first tick; the wake still ticks, and the ticks
        // then keep to the turns.
        QTest::newRow("set back while waiting")
            << at(10, 15, 20, 300) << QList{at(9, 15, 21, 2), at(9, 15, 22, 0)} << QList{1, 2};
        QTest::newRow("set forward while waiting")
            << at(10, 15, 20, 300) << QList{at(10, 45, 0, 2), at(10, 45, 1, 0)} << QList{1, 2};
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

    // The alarm is always set for the next turn, whatever the reading that
    // woke the pulse: a clock set or a jump is followed by the right turn.
    void alarmIsSetForTheNextTurnAfterEveryWake_data()
    {
        // E.g. a wake at 08:00:00.400 after the clock was set back sets the alarm for 08:00:01.
        QTest::addColumn<QDateTime>("woken");
        QTest::addColumn<QDateTime>("alarm");
        QTest::newRow("on the turn") << at(10, 15, 22, 0) << at(10, 15, 23, 0);
        QTest::newRow("just after") << at(10, 15, 22, 1) << at(10, 15, 23, 0);
        QTest::newRow("just before the next") << at(10, 15, 22, 999) << at(10, 15, 23, 0);
        QTest::newRow("clock set back") << at(8, 0, 0, 400) << at(8, 0, 1, 0);
        QTest::newRow("jump of a day")
            << at(10, 15, 22, 500, day.addDays(1)) << at(10, 15, 23, 0, day.addDays(1));
    }

    void alarmIsSetForTheNextTurnAfterEveryWake()
    {
        QFETCH(QDateTime, woken);
        QFETCH(QDateTime, alarm);
        PulseRig rig;
        SecondTimer timer(rig.pulse, nullptr);
        rig.enableAt(timer, at(10, 15, 20, 0));
        // This first wake, at the 10:15:21 turn, gives the first tick, so the wake under test
        // comes while the timer is ticking on the turns.
        wakeWhenDue(rig.platform, rig.pulse);
        rig.wakeAt(woken);
        QCOMPARE(rig.alarmMoment(), alarm);
    }

    // The pulse runs only while some timer is enabled. clock is due at 21.000 and reminder at
    // 21.300, so the four wakes are 21.000, 21.300, 22.000 and 23.000, and each timer ticks three
    // times.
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
        // The alarm is set for the earliest tick that any timer is due.
        QCOMPARE(rig.alarmMoment(), at(10, 15, 21, 0));
        for (int wake = 0; wake < 4; ++wake)
            wakeWhenDue(rig.platform, rig.pulse);
        // Woken at .000, .300 and on two turns: once a second from now on.
        QCOMPARE(rig.platform.clock, at(10, 15, 23, 0));
        QCOMPARE(rig.alarmMoment(), at(10, 15, 24, 0));
        QCOMPARE(clockTicks.count(), 3);
        QCOMPARE(reminderTicks.count(), 3);

        reminder.setEnabled(false);
        QVERIFY(rig.pulse.isRunning());
        clock.setEnabled(false);
        QVERIFY(!rig.pulse.isRunning());
        // When the last timer is disabled the alarm is cleared as well.
        QVERIFY(!rig.platform.wallClockAlarm.moment);
    }

    void enablingBetweenATurnAndItsWakeUpSkipsNoSecond()
    {
        PulseRig rig;
        SecondTimer clock(rig.pulse, nullptr);
        SecondTimer reminder(rig.pulse, nullptr);
        QSignalSpy clockTicks(&clock, &SecondTimer::timeout);
        rig.enableAt(clock, at(10, 15, 20, 0));
        wakeWhenDue(rig.platform, rig.pulse);
        // reminder is enabled at 22.001, after the 22.000 turn but before its wake has run.
        rig.enableAt(reminder, at(10, 15, 22, 1));
        wakeWhenDue(rig.platform, rig.pulse);
        // The pending wake still comes for 22.000 and gives clock its second tick, rather than
        // being moved to 23.000.
        QCOMPARE(rig.platform.clock, at(10, 15, 22, 0));
        QCOMPARE(clockTicks.count(), 2);
    }

    // One reading of the clock a wake-up, seen by every handler.
    void handlersSeeTheWakeUpsReading()
    {
        PulseRig rig;
        SecondTimer clock(rig.pulse, nullptr);
        SecondTimer reminder(rig.pulse, nullptr);
        QList<QDateTime> seen;
        const auto look = [&] { seen.append(rig.pulse.tickTime().value()); };
        connect(&clock, &SecondTimer::timeout, this, look);
        connect(&reminder, &SecondTimer::timeout, this, look);
        rig.enableAt(clock, at(10, 15, 20, 0));
        rig.enableAt(reminder, at(10, 15, 20, 0));
        // Reset after enabling, so that only the readings taken by the wake are counted.
        rig.platform.clockReadings = 0;
        wakeWhenDue(rig.platform, rig.pulse);
        QCOMPARE(rig.platform.clockReadings, 1);
        QCOMPARE(seen, QList({at(10, 15, 21, 0), at(10, 15, 21, 0)}));
        // tickTime holds the reading only while the handlers run, and is empty after the wake.
        QVERIFY(!rig.pulse.tickTime());
    }

    void disabledTimerGetsNoTickOfThatWakeUp()
    {
        PulseRig rig;
        SecondTimer first(rig.pulse, nullptr);
        SecondTimer second(rig.pulse, nullptr);
        QSignalSpy secondTicks(&second, &SecondTimer::timeout);
        // first is handled first, and disables second during the same wake.
        connect(&first, &SecondTimer::timeout, this, [&] { second.setEnabled(false); });
        rig.enableAt(first, at(10, 15, 20, 0));
        rig.enableAt(second, at(10, 15, 20, 0));
        wakeWhenDue(rig.platform, rig.pulse);
        QCOMPARE(secondTicks.count(), 0);
    }

    // A modal box runs an event loop of its own until it is dismissed; the
    // other timers tick meanwhile, the same second first.
    void aHandlerWaitingInABoxHoldsBackNoOtherTimer()
    {
        PulseRig rig;
        SecondTimer reminder(rig.pulse, nullptr);
        SecondTimer clock(rig.pulse, nullptr);
        QSignalSpy clockTicks(&clock, &SecondTimer::timeout);
        bool clockTickedInTheBox = false;
        // reminder's handler runs a nested loop that quits on clock's tick, or after ten seconds
        // at the latest.
        connect(&reminder, &SecondTimer::timeout, this, [&] {
            QEventLoop box;
            connect(&clock, &SecondTimer::timeout, &box, &QEventLoop::quit);
            QTimer::singleShot(10000, &box, &QEventLoop::quit);
            box.exec();
            // Exactly one clock tick inside the loop: the tick of the same second that woke
            // reminder.
            clockTickedInTheBox = clockTicks.count() == 1;
        });
        rig.enableAt(reminder, at(10, 15, 20, 0));
        rig.enableAt(clock, at(10, 15, 20, 0));
        wakeWhenDue(rig.platform, rig.pulse);
        QVERIFY(clockTickedInTheBox);
        QCOMPARE(clockTicks.count(), 1);
    }
};

QTEST_MAIN(TestSecondTimer)
#include "tst_secondtimer.moc"
