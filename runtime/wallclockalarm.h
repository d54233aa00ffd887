#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <ctime>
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
// set or the machine resumes, so nothing is left to a margin. Should the
// kernel refuse to set it, the alarm says so once on standard error and
// goes on with a plain timer, which misses a change of the clock until
// its next ring.
class TimerFdAlarm final : public WallClockAlarm {
    Q_OBJECT

public:
    // The system call that sets the timer, replaceable to make it fail.
    using SetTime = int (*)(int descriptor, int flags, const itimerspec* setting, itimerspec* previous);

    // Throws RuntimeError when the system offers no such timer.
    explicit TimerFdAlarm(SetTime setTime = nullptr);
    ~TimerFdAlarm() override;
    TimerFdAlarm(const TimerFdAlarm&) = delete;
    TimerFdAlarm& operator=(const TimerFdAlarm&) = delete;

    void setFor(qint64 epochMsecs) override;
    void cancel() override;

private:
    void expire();
    // From now on the plain timer rings instead.
    void fallBack(int error);

    SetTime setTime;
    int descriptor;
    std::unique_ptr<QSocketNotifier> notifier;
    QTimer plainTimer;
    bool fellBack = false;
};
