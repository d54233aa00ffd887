#pragma once

#include <QIcon>

// The program's pictures, compiled into the executable.
namespace Pictures {

QIcon clock();
QIcon stop();
QIcon go();
QIcon reset();
QIcon cancel();
QIcon memo();
QIcon alarmClock();
QIcon help();
QIcon about();

} // namespace Pictures
