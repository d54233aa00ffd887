#pragma once

#include <QDateTime>
#include <QObject>

#include <deque>
#include <optional>
#include <vector>

class Platform;
class WallClockAlarm;

// The turns of the wall-clock second, as the wall clock reads them at each
// wake-up: a wake-up that finds the second it last saw (the clock was set
// back a little) is no turn.
class SecondTurns {
public:
    struct Wake {
        bool turned;     // a second began since the last turn seen
        qint64 nextTurn; // ms since the epoch
    };

    // The beginning of the next second after `now`, in ms since the epoch.
    static qint64 nextTurn(qint64 now);

    // The first turn after `now`; the second `now` falls in counts as seen.
    qint64 start(qint64 now);
    Wake wake(qint64 now);

private:
    std::optional<qint64> lastSecond;
};

class SecondTimer;

// One wake-up a second, on the turn of the wall-clock second, shared by
// every enabled timer; it sleeps while none is enabled. A timer's first
// tick comes one interval after enabling, as a plain interval timer's
// would: the pulse wakes once more for it, then the timer ticks on the
// turns. The clock is read once a wake-up; the handlers of its ticks see
// that reading as the time.
class SecondPulse : public QObject {
    Q_OBJECT

public:
    SecondPulse(const Platform& platform, WallClockAlarm& alarm);

    void subscribe(SecondTimer& timer);
    void unsubscribe(SecondTimer& timer);
    bool isRunning() const { return wakeTime.has_value(); }
    // The wall-clock moment of the next wake-up, in ms since the epoch.
    std::optional<qint64> nextWake() const { return wakeTime; }
    // The clock's reading of the wake-up whose ticks are being handled.
    const std::optional<QDateTime>& tickTime() const { return tickReading; }

    // Runs when the alarm rings.
    void wake();

private:
    struct Subscriber {
        SecondTimer* timer;
        std::optional<qint64> firstTickDue; // ms since the epoch; empty once ticked

        bool ticksAt(qint64 now, bool turned);
    };

    void arm();
    // Handlers are called directly, one after the other. One that waits in
    // a modal box runs an event loop of its own: before it first blocks,
    // the rest of the wake-up's ticks are handed out, so none waits on it.
    void tickPending();

    const Platform& clock;
    WallClockAlarm& alarm;
    SecondTurns turns;
    qint64 turnTime = 0; // the next turn, ms since the epoch
    std::optional<qint64> wakeTime;
    std::vector<Subscriber> subscribers;
    std::deque<SecondTimer*> pending;
    std::optional<QDateTime> tickReading;
};

// A window's timer of one second: while enabled it ticks on each turn of the
// wall-clock second, the first tick one interval after enabling.
class SecondTimer : public QObject {
    Q_OBJECT

public:
    static constexpr int interval = 1000; // ms

    SecondTimer(SecondPulse& pulse, QObject* parent);
    ~SecondTimer() override;

    void setEnabled(bool enable);
    bool isEnabled() const { return enabled; }

signals:
    void timeout();

private:
    SecondPulse& pulse;
    bool enabled = false;
};
