#pragma once

#include "runtime/secondtimer.h"
#include "tests/support/fakeplatform.h"

// Sets the fake clock to the moment, in its own time zone.
inline void setClockTo(FakePlatform& platform, qint64 epochMsecs)
{
    platform.clock = platform.clock.addMSecs(epochMsecs - platform.clock.toMSecsSinceEpoch());
}

// The pulse's next wake-up as the alarm would ring it on the fake clock: at
// the moment it was set for.
inline void wakeWhenDue(FakePlatform& platform, SecondPulse& pulse)
{
    setClockTo(platform, pulse.nextWake().value());
    pulse.wake();
}
