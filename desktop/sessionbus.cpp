/*
 * Picks a session bus address for this process when none is set, so that nothing connecting later
 * starts a bus of its own.
 */
#include "desktop/sessionbus.h"

#include <QDir>
#include <QFileInfo>

namespace SessionBus {

QByteArray addressWhenUnset(const QByteArray& address, const QByteArray& runtimeFolder)
{
    if (!address.isEmpty())
        return {};
    // Where systemd and dbus-broker keep the user's bus; libdbus looks there too.
    const QString userBus = QDir(QString::fromLocal8Bit(runtimeFolder)).filePath(QStringLiteral("bus"));
    // With XDG_RUNTIME_DIR empty, the path would be a relative "bus", so the check is skipped.
    // With /run/user/1000 holding a bus, the result is unix:path=/run/user/1000/bus.
    if (!runtimeFolder.isEmpty() && QFileInfo(userBus).exists())
        return "unix:path=" + QFile::encodeName(userBus);
    return QByteArrayLiteral("disabled:");
}

void neverLaunchOne()
{
    const QByteArray address =
        addressWhenUnset(qgetenv("DBUS_SESSION_BUS_ADDRESS"), qgetenv("XDG_RUNTIME_DIR"));
    if (!address.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
}

} // namespace SessionBus
