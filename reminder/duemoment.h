#pragma once

#include <QTime>

// When a reminder is due: the first time after arming that the local wall
// clock reads its alarm time, as hours and minutes.
namespace DueMoment {

// In ms since the epoch, for an alarm armed at `armed` (ms since the
// epoch): the beginning of the first minute that the local clock reads as
// `alarm` and that has not ended by `armed`; where the clock skips that
// minute (the hour that daylight-saving time leaves out), the moment it
// jumps over it.
qint64 after(qint64 armed, QTime alarm);

} // namespace DueMoment
