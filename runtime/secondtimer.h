#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <optional>
#include <vector>

class Platform;

// The turns of the wall-clock second, as the wall clock reads them. The
// wake-up itself is timed on the monotonic clock, which the wall clock can
// leave behind at any time (set by hand or by the network, a suspend), so
// every reading is checked and the next wake-up timed afresh from it.
class SecondTurns {
public:
    // How long after the turn a wake-up is timed: the two clocks may drift
    // apart by a little within a second.
    static constexpr int margin = 2; // ms

    struct Wake {
        bool turned; // a second began since the last turn seen
        int delay;   // ms until the next wake-up
    };

    // Milliseconds from `now` until `margin` past the next turn.
    static int delayToNextTurn(const QDateTime& now);

    // The first wake-up after `now`; the second `now` falls in counts as seen.
    int start(const QDateTime& now);
    // A wake-up that comes while the second it was timed for has not yet
    // begun (the wall clock was set back a little) is no turn.
    Wake wake(const QDateTime& now);

private:
    static qint64 secondOf(const QDateTime& time);

    std::optional<qint64> lastSecond;
};

class SecondTimer;

// One wake-up a second, a few milliseconds after the wall-clock second
// turns, shared by every enabled timer; it sleeps while none is enabled.
// A timer's first tick comes one interval after enabling, as a plain
// interval timer's would: the pulse wakes once more for it, then the timer
// ticks on the turns.
class SecondPulse : public QObject {
    Q_OBJECT

public:
    explicit SecondPulse(const Platform& platform);

    void subscribe(SecondTimer& timer);
    void unsubscribe(SecondTimer& timer);
    bool isRunning() const { return alarm.isActive(); }
    // Milliseconds from the last arming to the wake-up.
    int wakeDelay() const { return alarm.interval(); }

    // Runs when the wake-up is due.
    void wake();

private:
    struct Subscriber {
        SecondTimer* timer;
        std::optional<qint64> firstTickDue; // ms since the epoch; empty once ticked

        bool ticksAt(qint64 now, bool turned);
    };

    void arm(qint64 now, int delayToNextTurn);

    const Platform& clock;
    QTimer alarm;
    SecondTurns turns;
    qint64 wakeTime = 0; // ms since the epoch, as the wall clock read at arming
    std::vector<Subscriber> subscribers;
};

// A window's timer of one second: while enabled it ticks on each turn of the
// wall-clock second, the first tick one interval after enabling. Its ticks
// come as events of their own, so a handler waiting in a modal box holds
// back no other timer.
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
