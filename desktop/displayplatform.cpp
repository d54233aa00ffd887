#include "desktop/displayplatform.h"

#include "desktop/unixsocket.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include <unistd.h>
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

// A socket that exists but that nobody listens on, left by a compositor
// that ended, refuses the connection.
bool waylandAnswers(const Session& session)
{
    if (session.waylandDisplay.isEmpty())
        return false;
    const int connection = UnixSocket::connectTo(waylandSocket(session));
    if (connection < 0)
        return false;
    ::close(connection);
    return true;
}

// The names by which this machine's own X server is reached: through its
// local socket, or through TCP on the loopback or its own host name. The
// server listens on both for one display number.
bool isThisMachine(const QString& host)
{
    static const QStringList local{QString(), QStringLiteral("unix"), QStringLiteral("localhost"),
                                   QStringLiteral("127.0.0.1"), QStringLiteral("::1"), QStringLiteral("[::1]")};
    return local.contains(host) || host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

// An X display name, [protocol/][host]:number[.screen], as the server it
// reaches: a screen number is no display of its own, and this machine's
// server has one key by whichever route it is named.
QString xServerKey(const QByteArray& display)
{
    QString name = QString::fromLocal8Bit(display);
    const qsizetype colon = name.lastIndexOf(u':');
    if (colon < 0 || name.startsWith(u'/'))
        return name;
    QString host = name.left(colon);
    const QString rest = name.mid(colon + 1);
    if (const qsizetype slash = host.indexOf(u'/'); slash >= 0)
        host = host.mid(slash + 1);
    bool isNumber = false;
    const uint number = rest.section(u'.', 0, 0).toUInt(&isNumber);
    if (!isNumber)
        return name;
    return QStringLiteral("%1:%2").arg(isThisMachine(host) ? QString() : host.toLower()).arg(number);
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
    if ((!session.xDisplay.isEmpty() && xServerAnswers(session.xDisplay)) || waylandAnswers(session))
        return std::nullopt;
    const QString x = QString::fromLocal8Bit(session.xDisplay);
    const QString wayland = QDir::toNativeSeparators(waylandSocket(session));
    if (session.waylandDisplay.isEmpty())
        return QStringLiteral("cannot connect to the X display \"%1\" (DISPLAY)").arg(x);
    if (session.xDisplay.isEmpty())
        return QStringLiteral("cannot connect to the Wayland display \"%1\" (WAYLAND_DISPLAY)").arg(wayland);
    return QStringLiteral("neither the X display \"%1\" (DISPLAY) nor the Wayland display \"%2\" "
                          "(WAYLAND_DISPLAY) answers")
        .arg(x, wayland);
}

QString displayName(const Session& session, const QString& platformName)
{
    if (platformName == QLatin1String("xcb"))
        return QStringLiteral("x11") + xServerKey(session.xDisplay);
    if (platformName.startsWith(QLatin1String("wayland"))) {
        // A socket in the runtime folder by its name alone, however named.
        Session named = session;
        if (named.waylandDisplay.isEmpty())
            named.waylandDisplay = "wayland-0";
        const QString socket = waylandSocket(named);
        const QString folder = QDir(QString::fromLocal8Bit(session.runtimeFolder)).absolutePath();
        const QFileInfo where(socket);
        const QString name = !session.runtimeFolder.isEmpty() && where.absolutePath() == folder
                                 ? where.fileName()
                                 : QDir::cleanPath(socket);
        return QStringLiteral("wayland-") + name;
    }
    return platformName;
}

} // namespace DisplayPlatform
