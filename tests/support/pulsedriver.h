#pragma once

#include "runtime/secondtimer.h"
#include "tests/support/fakeplatform.h"

#include <QCoreApplication>

// The pulse's next wake-up as the event loop would run it on the fake clock:
// when it was timed for, its ticks delivered.
inline void wakeWhenDue(FakePlatform& platform, SecondPulse& pulse)
{
    platform.clock = platform.clock.addMSecs(pulse.wakeDelay());
    pulse.wake();
    QCoreApplication::sendPostedEvents();
}
