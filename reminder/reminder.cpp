#include "reminder/reminder.h"

#include "files/runtimeerror.h"
#include "regional/timetexts.h"
#include "reminder/duemoment.h"
#include "reminder/keptreminder.h"

namespace {

constexpr qint64 lateAfterMsecs = 60 * 1000;

int localOffsetAt(qint64 moment)
{
    return QDateTime::fromMSecsSinceEpoch(moment).offsetFromUtc();
}

} // namespace

Reminder::Reminder(const TimeTexts& texts, const Places& places, QObject* parent)
    : QObject(parent)
    , texts(texts)
    , kept(std::make_unique<KeptReminder>(places.state, places.autostart, places.executable))
{
    // Edits while armed are kept once the typing pauses, not at each key.
    constexpr int typingPause = 300; // ms
    keepTimer.setSingleShot(true);
    keepTimer.setInterval(typingPause);
    connect(&keepTimer, &QTimer::timeout, this, &Reminder::keep);
}

Reminder::~Reminder() = default;

bool Reminder::holdsKeptCopy() const
{
    return kept->holds();
}

bool Reminder::noneKept(const Places& places)
{
    return !KeptReminder(places.state, places.autostart, places.executable).anyKept();
}

std::unique_ptr<Reminder> Reminder::restore(const TimeTexts& texts, const Places& places, const QDateTime& now)
{
    auto reminder = std::make_unique<Reminder>(texts, places);
    const std::optional<SavedReminder> saved = reminder->kept->claim();
    if (!saved)
        return nullptr;
    // Edited by hand or damaged, a time the clock never reads would keep a
    // hidden window running unseen for ever.
    reminder->alarm = texts.fromHoursMinutes(saved->alarmTime);
    if (!reminder->alarm)
        throw RuntimeError(reminder->kept->refuse(
            QStringLiteral("its alarm time \"%1\" is no time the clock ever reads").arg(saved->alarmTime)));
    reminder->typedAlarm = saved->alarmTime;
    reminder->text = saved->message;
    reminder->armed = saved->armed;
    reminder->since = saved->since;
    reminder->due = saved->due;
    reminder->current = State::Armed;
    // The zone may have changed while no program ran.
    if (DueMoment::after(reminder->since, *reminder->alarm) != saved->due) {
        const qint64 moment = now.toMSecsSinceEpoch();
        if (moment < saved->due) {
            reminder->countFrom(moment);
            // Kept once its window follows it, to report a failure there.
            reminder->keepSoon();
            return reminder;
        }
    }
    reminder->recordOffsets();
    return reminder;
}

bool Reminder::canMatch(const QString& alarmText) const
{
    return texts.fromHoursMinutes(alarmText).has_value();
}

void Reminder::setAlarmText(const QString& alarmText, const QDateTime& now)
{
    if (alarmText == typedAlarm)
        return;
    typedAlarm = alarmText;
    alarm = texts.fromHoursMinutes(alarmText);
    if (current == State::None)
        return;
    armed = now.toMSecsSinceEpoch();
    countFrom(armed);
    // A time the clock never reads is nothing to keep, at once.
    due ? keepSoon() : keep();
}

void Reminder::setMessage(const QString& message)
{
    if (message == text)
        return;
    text = message;
    if (current != State::None)
        keepSoon();
}

void Reminder::arm(const QDateTime& now)
{
    if (current == State::None)
        current = State::Armed;
    armed = now.toMSecsSinceEpoch();
    countFrom(armed);
    keep();
}

void Reminder::countFrom(qint64 moment)
{
    since = moment;
    due = alarm ? std::optional(DueMoment::after(moment, *alarm)) : std::nullopt;
    recordOffsets();
}

void Reminder::recordOffsets()
{
    offsetAtSince = localOffsetAt(since);
    offsetAtDue = due ? localOffsetAt(*due) : 0;
}

// Counted anew from the same moment, the due moment differs only when the
// clock's reading of the time between has changed: a new zone, or new
// rules of it. Daylight saving is part of the rules and changes nothing.
bool Reminder::zoneChanged()
{
    const int nowAtSince = localOffsetAt(since);
    const int nowAtDue = localOffsetAt(*due);
    if (nowAtSince == offsetAtSince && nowAtDue == offsetAtDue)
        return false;
    if (DueMoment::after(since, *alarm) != *due)
        return true;
    // Another zone that reads the same: counted once, not at every tick.
    offsetAtSince = nowAtSince;
    offsetAtDue = nowAtDue;
    return false;
}

// The alarm time is a time on the wall clock: under a new zone the reminder
// is due when the new clock reads it, unless it was due already.
void Reminder::followZone(qint64 now)
{
    if (!due || !zoneChanged() || now >= *due)
        return;
    countFrom(now);
    keep();
}

bool Reminder::firesAt(const QDateTime& now)
{
    if (current != State::Armed)
        return false;
    const qint64 moment = now.toMSecsSinceEpoch();
    followZone(moment);
    // A minute that no tick saw (a suspend, a clock set forward, the hour
    // that summer time skips) is caught up at the first tick after it; a
    // clock set back that reads the alarm time again fires then.
    const bool reads = alarm && now.time().hour() == alarm->hour() && now.time().minute() == alarm->minute();
    const bool overdue = due && moment >= *due;
    if (!reads && !overdue)
        return false;
    current = State::Showing;
    return true;
}

QString Reminder::prompt(const QDateTime& now) const
{
    const qint64 moment = now.toMSecsSinceEpoch();
    if (!due || moment - *due <= lateAfterMsecs || moment - armed <= lateAfterMsecs)
        return text;
    const QDateTime dueHere = QDateTime::fromMSecsSinceEpoch(*due);
    QString note = QStringLiteral("This reminder was due at %1").arg(texts.shortTime(dueHere.time()));
    if (dueHere.date() != now.date())
        note += QStringLiteral(" on %1").arg(texts.shortDate(dueHere.date()));
    note += u'.';
    return text.isEmpty() ? note : text + QStringLiteral("\n\n") + note;
}

void Reminder::forget()
{
    current = State::None;
    keep();
}

void Reminder::keepSoon()
{
    keepTimer.start();
}

// The one place the copy is written or removed: kept while armed with a time
// the clock reads, also while its box shows, so that a run ending then
// shows it again; otherwise nothing of it is kept.
void Reminder::keep()
{
    keepTimer.stop();
    if (current != State::None && due) {
        try {
            if (const auto warning = kept->keep({typedAlarm, text, *due, armed, since}))
                emit failed(*warning);
        } catch (const RuntimeError& error) {
            emit failed(error.message()
                        + QStringLiteral(
                            "\nThe reminder is armed, but if the program ends before it fires, it is lost."));
        }
        return;
    }
    try {
        kept->forget();
    } catch (const RuntimeError& error) {
        emit failed(error.message());
    }
}
