#include "desktop/displayplatform.h"

#include <QtGlobal>

namespace DisplayPlatform {

QByteArray preferred(const QList<QByteArray>& arguments, const QByteArray& qpaPlatform,
                     const QByteArray& display)
{
    // Qt takes its options with one dash or two.
    const bool platformArgument = arguments.contains("-platform") || arguments.contains("--platform");
    if (!qpaPlatform.isEmpty() || platformArgument || display.isEmpty())
        return {};
    // Wayland still, should the X server not answer.
    return QByteArrayLiteral("xcb;wayland");
}

void choose(int argc, char* argv[])
{
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(argv[i]);
    const QByteArray platforms = preferred(arguments, qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"));
    if (!platforms.isEmpty())
        qputenv("QT_QPA_PLATFORM", platforms);
}

} // namespace DisplayPlatform
