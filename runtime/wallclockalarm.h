#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

// An alarm set for a moment of the wall clock, in milliseconds since the
// epoch: it rings when the wall clock reaches it, however the clock gets
// there (running, set forward, or waking from a suspend).
class WallClockAlarm : public QObject {
    Q_OBJECT

public:
    // A moment already past rings at once.
    virtual void setFor(qint64 epochMsecs) = 0;
    virtual void cancel() = 0;

signals:
    // The moment has come, or the wall clock was set while waiting: either
    // way it is time to read the clock again.
    void rang();
};

// The kernel's absolute wall-clock timer (a CLOCK_REALTIME timerfd): it
// wakes within microseconds of the moment, and at once when the clock is
// set or the machine resumes, so nothing is left to a margin.
class TimerFdAlarm final : public WallClockAlarm {
    Q_OBJECT

public:
    // Throws RuntimeError when the system offers no such timer.
    TimerFdAlarm();
    ~TimerFdAlarm() override;
    TimerFdAlarm(const TimerFdAlarm&) = delete;
    TimerFdAlarm& operator=(const TimerFdAlarm&) = delete;

    void setFor(qint64 epochMsecs) override;
    void cancel() override;

private:
    void expire();

    int descriptor;
    std::unique_ptr<QSocketNotifier> notifier;
};
