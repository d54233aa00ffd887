#include "resources/pictures.h"

namespace Pictures {

namespace {

QIcon picture(const char* name)
{
    return QIcon(QStringLiteral(":/pictures/%1.ico").arg(QLatin1String(name)));
}

} // namespace

QIcon clock()
{
    return picture("clock");
}
QIcon stop()
{
    return picture("stop");
}
QIcon go()
{
    return picture("go");
}
QIcon reset()
{
    return picture("reset");
}
QIcon cancel()
{
    return picture("cancel");
}
QIcon memo()
{
    return picture("memo");
}
QIcon alarmClock()
{
    return picture("alarmclock");
}
QIcon help()
{
    return picture("help");
}
QIcon about()
{
    return picture("about");
}

} // namespace Pictures
