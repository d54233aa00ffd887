#include "runtime/secondtimer.h"

#include "runtime/platform.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

constexpr qint64 msecsPerSecond = 1000;

} // namespace

int SecondTurns::delayToNextTurn(const QDateTime& now)
{
    // Counted from the epoch, not from the time of day: midnight and the
    // daylight-saving changes are no turns of their own.
    return int(msecsPerSecond - now.toMSecsSinceEpoch() % msecsPerSecond) + margin;
}

qint64 SecondTurns::secondOf(const QDateTime& time)
{
    return time.toMSecsSinceEpoch() / msecsPerSecond;
}

int SecondTurns::start(const QDateTime& now)
{
    lastSecond = secondOf(now);
    return delayToNextTurn(now);
}

SecondTurns::Wake SecondTurns::wake(const QDateTime& now)
{
    const qint64 second = secondOf(now);
    const bool turned = second != lastSecond;
    lastSecond = second;
    return {turned, delayToNextTurn(now)};
}

SecondPulse::SecondPulse(const Platform& platform)
    : clock(platform)
{
    alarm.setTimerType(Qt::PreciseTimer);
    alarm.setSingleShot(true);
    connect(&alarm, &QTimer::timeout, this, &SecondPulse::wake);
}

void SecondPulse::subscribe(SecondTimer& timer)
{
    const QDateTime now = clock.now();
    const qint64 nowMsecs = now.toMSecsSinceEpoch();
    // A running alarm keeps its wake-up unless the new first tick is due
    // sooner; the clamp covers a wall clock set since the arming.
    const int delay = subscribers.empty()
                          ? turns.start(now)
                          : int(std::clamp<qint64>(wakeTime - nowMsecs, 0, SecondTimer::interval));
    subscribers.push_back({&timer, nowMsecs + SecondTimer::interval});
    arm(nowMsecs, delay);
}

void SecondPulse::unsubscribe(SecondTimer& timer)
{
    std::erase_if(subscribers, [&](const Subscriber& subscriber) { return subscriber.timer == &timer; });
    if (subscribers.empty())
        alarm.stop();
}

void SecondPulse::wake()
{
    const QDateTime now = clock.now();
    const SecondTurns::Wake step = turns.wake(now);
    for (Subscriber& subscriber : subscribers) {
        if (subscriber.ticksAt(now.toMSecsSinceEpoch(), step.turned))
            QMetaObject::invokeMethod(subscriber.timer, &SecondTimer::timeout, Qt::QueuedConnection);
    }
    arm(now.toMSecsSinceEpoch(), step.delay);
}

bool SecondPulse::Subscriber::ticksAt(qint64 now, bool turned)
{
    if (!firstTickDue)
        return turned;
    // A wall clock set back past the enabling would hold the first tick
    // back for as long; a plain timer's would have come by now.
    if (now < *firstTickDue && *firstTickDue - now <= SecondTimer::interval)
        return false;
    // The first tick stands for the turn of its own second too: no second
    // ticks twice.
    firstTickDue.reset();
    return true;
}

void SecondPulse::arm(qint64 now, int delayToNextTurn)
{
    int delay = delayToNextTurn;
    for (const Subscriber& subscriber : subscribers) {
        if (subscriber.firstTickDue)
            delay = std::min(delay, int(*subscriber.firstTickDue - now));
    }
    wakeTime = now + delay;
    alarm.start(delay);
}

SecondTimer::SecondTimer(SecondPulse& pulse, QObject* parent)
    : QObject(parent)
    , pulse(pulse)
{
}

SecondTimer::~SecondTimer()
{
    setEnabled(false);
}

void SecondTimer::setEnabled(bool enable)
{
    if (enable == enabled)
        return;
    enabled = enable;
    if (enabled) {
        pulse.subscribe(*this);
    } else {
        pulse.unsubscribe(*this);
        // A tick already on its way is dropped.
        QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    }
}
