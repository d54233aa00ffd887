#include "desktop/displayplatform.h"

#include <QDir>
#include <QFileInfo>

#include <xcb/xcb.h>

namespace DisplayPlatform {

namespace {

bool xServerAnswers(const QByteArray& display)
{
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// As libwayland-client finds the compositor's socket.
QString waylandSocket(const Session& session)
{
    const QString name = QString::fromLocal8Bit(session.waylandDisplay);
    return QDir::isAbsolutePath(name) ? name
                                      : QDir(QString::fromLocal8Bit(session.runtimeFolder)).filePath(name);
}

bool waylandAnswers(const Session& session)
{
    return !session.waylandDisplay.isEmpty() && QFileInfo(waylandSocket(session)).exists();
}

} // namespace

Session Session::current(const QList<QByteArray>& arguments, const std::optional<QString>& displayArgument)
{
    Session session;
    // Qt takes its options with one dash or two.
    session.platformChosen = !qgetenv("QT_QPA_PLATFORM").isEmpty() || arguments.contains("-platform")
                             || arguments.contains("--platform");
    session.xDisplay = displayArgument ? displayArgument->toLocal8Bit() : qgetenv("DISPLAY");
    session.waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    session.runtimeFolder = qgetenv("XDG_RUNTIME_DIR");
    return session;
}

QByteArray preferred(const Session& session)
{
    if (session.platformChosen || session.xDisplay.isEmpty())
        return {};
    // Wayland still, should the X server not answer.
    return QByteArrayLiteral("xcb;wayland");
}

void choose(const Session& session)
{
    const QByteArray platforms = preferred(session);
    if (!platforms.isEmpty())
        qputenv("QT_QPA_PLATFORM", platforms);
}

std::optional<QString> unreachable(const Session& session)
{
    if (session.platformChosen)
        return std::nullopt;
    if (session.xDisplay.isEmpty() && session.waylandDisplay.isEmpty())
        return QStringLiteral("no graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set");
    if (waylandAnswers(session) || (!session.xDisplay.isEmpty() && xServerAnswers(session.xDisplay)))
        return std::nullopt;
    if (!session.xDisplay.isEmpty())
        return QStringLiteral("cannot connect to the X display \"%1\" (DISPLAY)")
            .arg(QString::fromLocal8Bit(session.xDisplay));
    return QStringLiteral("cannot connect to the Wayland display \"%1\" (WAYLAND_DISPLAY)")
        .arg(QDir::toNativeSeparators(waylandSocket(session)));
}

QString displayName(const Session& session, const QString& platformName)
{
    if (platformName == QLatin1String("xcb"))
        return QStringLiteral("x11") + QString::fromLocal8Bit(session.xDisplay);
    if (platformName.startsWith(QLatin1String("wayland"))) {
        const QByteArray name = session.waylandDisplay.isEmpty() ? "wayland-0" : session.waylandDisplay;
        return QStringLiteral("wayland-") + QString::fromLocal8Bit(name);
    }
    return platformName;
}

} // namespace DisplayPlatform
