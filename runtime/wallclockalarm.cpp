#include "runtime/wallclockalarm.h"

#include "runtime/runtimeerror.h"

#include <cerrno>
#include <cstring>

#include <sys/timerfd.h>
#include <unistd.h>

TimerFdAlarm::TimerFdAlarm()
    : descriptor(::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC))
{
    if (descriptor < 0)
        throw RuntimeError(QStringLiteral("Cannot start the clock's timer: %1.")
                               .arg(QString::fromLocal8Bit(std::strerror(errno))));
    notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &TimerFdAlarm::expire);
}

TimerFdAlarm::~TimerFdAlarm()
{
    notifier.reset();
    ::close(descriptor);
}

void TimerFdAlarm::setFor(qint64 epochMsecs)
{
    constexpr qint64 msecsPerSecond = 1000;
    constexpr long nsecsPerMsec = 1000000;
    // A moment of zero would disarm the timer: the epoch itself is long past
    // anyway, and any past moment rings at once.
    const qint64 moment = qMax<qint64>(epochMsecs, 1);
    itimerspec setting{};
    setting.it_value.tv_sec = time_t(moment / msecsPerSecond);
    setting.it_value.tv_nsec = long(moment % msecsPerSecond) * nsecsPerMsec;
    ::timerfd_settime(descriptor, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &setting, nullptr);
}

void TimerFdAlarm::cancel()
{
    const itimerspec disarmed{};
    ::timerfd_settime(descriptor, 0, &disarmed, nullptr);
}

void TimerFdAlarm::expire()
{
    // The count of expiries, or ECANCELED when the clock was set: either
    // way the descriptor is quiet again and the caller re-reads the clock.
    quint64 expiries = 0;
    if (::read(descriptor, &expiries, sizeof expiries) < 0 && errno == EAGAIN)
        return;
    emit rang();
}
