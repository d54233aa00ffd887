#include "runtime/secondtimer.h"

#include "runtime/platform.h"
#include "runtime/wallclockalarm.h"

#include <QAbstractEventDispatcher>

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 msecsPerSecond = 1000;

// Restores the reading of an outer wake-up when a wake-up that ran inside
// one of its handlers' modal boxes is done.
class TickScope {
public:
    TickScope(std::optional<QDateTime>& reading, const QDateTime& now)
        : reading(reading)
        , outer(std::exchange(reading, now))
    {
    }
    ~TickScope() { reading = outer; }
    TickScope(const TickScope&) = delete;
    TickScope& operator=(const TickScope&) = delete;

private:
    std::optional<QDateTime>& reading;
    std::optional<QDateTime> outer;
};

} // namespace

qint64 SecondTurns::nextTurn(qint64 now)
{
    // Counted from the epoch, not from the time of day: midnight and the
    // daylight-saving changes are no turns of their own.
    return (now / msecsPerSecond + 1) * msecsPerSecond;
}

qint64 SecondTurns::start(qint64 now)
{
    lastSecond = now / msecsPerSecond;
    return nextTurn(now);
}

SecondTurns::Wake SecondTurns::wake(qint64 now)
{
    const qint64 second = now / msecsPerSecond;
    const bool turned = second != lastSecond;
    lastSecond = second;
    return {turned, nextTurn(now)};
}

SecondPulse::SecondPulse(const Platform& platform, WallClockAlarm& alarm)
    : clock(platform)
    , alarm(alarm)
{
    connect(&alarm, &WallClockAlarm::rang, this, &SecondPulse::wake);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &SecondPulse::tickPending);
}

void SecondPulse::subscribe(SecondTimer& timer)
{
    const qint64 now = clock.now().toMSecsSinceEpoch();
    if (subscribers.empty())
        turnTime = turns.start(now);
    subscribers.push_back({&timer, now + SecondTimer::interval});
    arm();
}

void SecondPulse::unsubscribe(SecondTimer& timer)
{
    std::erase_if(subscribers, [&](const Subscriber& subscriber) { return subscriber.timer == &timer; });
    // A tick handed out but not yet run is dropped.
    std::erase(pending, &timer);
    if (subscribers.empty()) {
        alarm.cancel();
        wakeTime.reset();
    }
}

void SecondPulse::wake()
{
    if (subscribers.empty())
        return;
    const QDateTime reading = clock.now();
    const qint64 now = reading.toMSecsSinceEpoch();
    const SecondTurns::Wake step = turns.wake(now);
    turnTime = step.nextTurn;
    pending.clear();
    for (Subscriber& subscriber : subscribers) {
        if (subscriber.ticksAt(now, step.turned))
            pending.push_back(subscriber.timer);
    }
    // Armed before the handlers run: one may wait in a box for minutes.
    arm();
    const TickScope scope(tickReading, reading);
    tickPending();
}

void SecondPulse::tickPending()
{
    while (!pending.empty()) {
        SecondTimer* timer = pending.front();
        pending.pop_front();
        emit timer->timeout();
    }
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

void SecondPulse::arm()
{
    // No wake-up for a turn while every timer still waits for its first tick.
    qint64 due = std::numeric_limits<qint64>::max();
    for (const Subscriber& subscriber : subscribers)
        due = std::min(due, subscriber.firstTickDue.value_or(turnTime));
    wakeTime = due;
    alarm.setFor(due);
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
    if (enabled)
        pulse.subscribe(*this);
    else
        pulse.unsubscribe(*this);
}
