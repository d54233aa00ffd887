#include "runtime/wallclockalarm.h"

#include "files/runtimeerror.h"

#include <QDateTime>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include <sys/timerfd.h>
#include <unistd.h>

TimerFdAlarm::TimerFdAlarm(SetTime setTime)
    : setTime(setTime ? setTime : ::timerfd_settime)
    , descriptor(::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC))
{
    if (descriptor < 0)
        throw RuntimeError(QStringLiteral("Cannot start the clock's timer: %1.")
                               .arg(QString::fromLocal8Bit(std::strerror(errno))));
    notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &TimerFdAlarm::expire);
    plainTimer.setSingleShot(true);
    plainTimer.setTimerType(Qt::PreciseTimer);
    connect(&plainTimer, &QTimer::timeout, this, &WallClockAlarm::rang);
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
    if (!fellBack) {
        itimerspec setting{};
        setting.it_value.tv_sec = time_t(moment / msecsPerSecond);
        setting.it_value.tv_nsec = long(moment % msecsPerSecond) * nsecsPerMsec;
        if (setTime(descriptor, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &setting, nullptr) == 0)
            return;
        fallBack(errno);
    }
    // The plain timer counts on the steady clock, in whole milliseconds:
    // one more keeps it from ringing before the wall clock's moment.
    const qint64 remaining = moment - QDateTime::currentMSecsSinceEpoch() + 1;
    plainTimer.start(int(std::clamp<qint64>(remaining, 0, std::numeric_limits<int>::max())));
}

void TimerFdAlarm::cancel()
{
    plainTimer.stop();
    if (fellBack)
        return;
    const itimerspec disarmed{};
    if (setTime(descriptor, 0, &disarmed, nullptr) != 0)
        fallBack(errno);
}

void TimerFdAlarm::fallBack(int error)
{
    fellBack = true;
    // Whatever the kernel's timer still holds must not ring as well.
    notifier->setEnabled(false);
    std::fprintf(
        stderr,
        "tesvorclock: the wall-clock timer cannot be set (%s); the clock goes on with a plain timer\n",
        std::strerror(error));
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
