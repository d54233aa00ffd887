#include "app/secondtimer.h"

#include "app/platform.h"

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

void SecondPulse::subscribe()
{
    if (subscribers++ == 0)
        alarm.start(turns.start(clock.now()));
}

void SecondPulse::unsubscribe()
{
    if (--subscribers == 0)
        alarm.stop();
}

int SecondPulse::msecsToNextTurn() const
{
    return SecondTurns::delayToNextTurn(clock.now());
}

void SecondPulse::wake()
{
    const SecondTurns::Wake step = turns.wake(clock.now());
    alarm.start(step.delay);
    if (step.turned)
        emit turned();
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

void SecondTimer::setEnabled(bool enabled)
{
    if (enabled == isEnabled())
        return;
    if (enabled) {
        // The first tick comes on the turn nearest one interval from now.
        skipNextTurn = pulse.msecsToNextTurn() < interval / 2;
        subscription = connect(&pulse, &SecondPulse::turned, this, &SecondTimer::turn, Qt::QueuedConnection);
        pulse.subscribe();
    } else {
        disconnect(subscription);
        subscription = {};
        pulse.unsubscribe();
    }
}

void SecondTimer::turn()
{
    // A turn already on its way when the timer was disabled is dropped.
    if (!isEnabled())
        return;
    if (skipNextTurn) {
        skipNextTurn = false;
        return;
    }
    emit timeout();
}
