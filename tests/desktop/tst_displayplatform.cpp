/*
 * Checks the DisplayPlatform functions that work on a Session value: which Qt platforms to prefer,
 * whether the user chose one, which display cannot be reached and in what words, and a key that
 * names the display. A Session is built from four fields in order: whether the platform was
 * chosen, the X display, the Wayland display and the runtime folder. Only the Wayland reachability
 * test touches the file system, with real Unix sockets in a temporary folder.
 */
#include "desktop/displayplatform.h"

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A Unix socket at the path, bound: a compositor's listens on it, one that
// ended has closed it and left the file.
int boundSocket(const QString& path)
{
    // Returns the bound descriptor, or -1 when binding fails; the socket is not listening yet, so
    // the caller decides whether it answers.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // qstrncpy cuts the path to fit sun_path and always ends it with a null byte.
    qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
    if (::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

} // namespace

using DisplayPlatform::Session;

// Registers Session with the meta-type system so it can be a column of test data.
Q_DECLARE_METATYPE(Session)

class TestDisplayPlatform : public QObject {
    Q_OBJECT

private slots:
    void prefersTheXServerUnlessTheUserChose_data()
    {
        QTest::addColumn<Session>("session");
        QTest::addColumn<QByteArray>("preferred");
        // An X display without a choice by the user puts xcb ahead of wayland, even inside a
        // Wayland session; no X display, or a choice by the user, gives an empty list.
        const QByteArray xFirst = "xcb;wayland";
        QTest::newRow("X session") << Session{false, ":0", {}, {}} << xFirst;
        QTest::newRow("Wayland session with XWayland") << Session{false, ":1", "wayland-0", {}} << xFirst;
        QTest::newRow("no X server") << Session{false, {}, "wayland-0", {}} << QByteArray();
        QTest::newRow("user's choice") << Session{true, ":0", {}, {}} << QByteArray();
    }

    void prefersTheXServerUnlessTheUserChose()
    {
        QFETCH(Session, session);
        QFETCH(QByteArray, preferred);
        QCOMPARE(DisplayPlatform::preferred(session), preferred);
    }

    void choiceComesFromTheCommandLineOrTheEnvironment_data()
    {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("nothing") << QList<QByteArray>{} << false;
        QTest::newRow("other arguments") << QList<QByteArray>{"-style", "fusion"} << false;
        QTest::newRow("-platform") << QList<QByteArray>{"-platform", "wayland"} << true;
        QTest::newRow("--platform") << QList<QByteArray>{"--platform", "wayland"} << true;
    }

    void choiceComesFromTheCommandLineOrTheEnvironment()
    {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(bool, chosen);
        // QT_QPA_PLATFORM is cleared for the call so that only the arguments decide, and put back
        // right after it.
        const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
        qunsetenv("QT_QPA_PLATFORM");
        // The second argument becomes the X display unchanged, as the last check shows.
        const Session session = Session::current(arguments, QStringLiteral(":7"));
        qputenv("QT_QPA_PLATFORM", saved);
        QCOMPARE(session.platformChosen, chosen);
        QCOMPARE(session.xDisplay, QByteArray(":7"));
    }

    // Without a display that answers, the start ends with a line that says
    // which, rather than with Qt's abort.
    void unreachableDisplayIsNamed_data()
    {
        QTest::addColumn<Session>("session");
        QTest::addColumn<QString>("reason");
        // A runtime folder alone names no display; when the user chose the platform, no reason is
        // given at all.
        QTest::newRow("no display at all")
            << Session{false, {}, {}, "/run/user/0"}
            << "no graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set";
        QTest::newRow("an X server that is not there")
            << Session{false, ":4711", {}, {}} << "cannot connect to the X display \":4711\" (DISPLAY)";
        QTest::newRow("a Wayland socket that is not there")
            << Session{false, {}, "wayland-4711", "/nonexistent"}
            << "cannot connect to the Wayland display \"/nonexistent/wayland-4711\" (WAYLAND_DISPLAY)";
        QTest::newRow("chosen by the user") << Session{true, {}, {}, {}} << QString();
    }

    void unreachableDisplayIsNamed()
    {
        QFETCH(Session, session);
        QFETCH(QString, reason);
        // value_or turns an absent reason into an empty string, which the rows expect when the
        // display answers.
        QCOMPARE(DisplayPlatform::unreachable(session).value_or(QString()), reason);
    }

    // The X server need not answer where a Wayland compositor listens; a
    // socket that nobody listens on answers no more than a missing one.
    void waylandSocketMustAnswer()
    {
        QTemporaryDir runtime;
        const int compositor = boundSocket(runtime.filePath(QStringLiteral("wayland-1")));
        // Listening is what makes this socket answer; the one below is bound and then closed,
        // leaving only its file.
        QVERIFY(compositor >= 0 && ::listen(compositor, 1) == 0);
        const int ended = boundSocket(runtime.filePath(QStringLiteral("wayland-dead")));
        QVERIFY(ended >= 0);
        ::close(ended);
        const QByteArray folder = QFile::encodeName(runtime.path());
        // A listening compositor is enough, even though the X display :4711 does not exist.
        QCOMPARE(DisplayPlatform::unreachable({false, ":4711", "wayland-1", folder}), std::nullopt);
        QCOMPARE(DisplayPlatform::unreachable({false, {}, "wayland-dead", folder}).value_or(QString()),
                 QStringLiteral("cannot connect to the Wayland display \"%1/wayland-dead\" (WAYLAND_DISPLAY)")
                     .arg(runtime.path()));
        // With both displays failing, one message names the two of them.
        QCOMPARE(DisplayPlatform::unreachable({false, ":4711", "wayland-dead", folder}).value_or(QString()),
                 QStringLiteral("neither the X display \":4711\" (DISPLAY) nor the Wayland display "
                                "\"%1/wayland-dead\" (WAYLAND_DISPLAY) answers")
                     .arg(runtime.path()));
        ::close(compositor);
    }

    // The key reduces the forms one X display can be written in to x11 followed by host and
    // display number, with the screen dropped and the local host left empty; a name that does not
    // parse as a display is kept whole. A Wayland display inside the runtime folder is named by
    // its file, one elsewhere by its cleaned path, and a missing one is wayland-0.
    void displayNameTellsDisplaysApart_data()
    {
        QTest::addColumn<Session>("session");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("name");
        // The platform, not which variables are set, picks the display: xcb here, despite the
        // Wayland name.
        QTest::newRow("X") << Session{false, ":0", "wayland-0", {}} << "xcb"
                           << "x11:0";
        // One key per X server, however its name is spelt.
        QTest::newRow("a screen of it") << Session{false, ":0.0", {}, {}} << "xcb"
                                        << "x11:0";
        QTest::newRow("its local socket") << Session{false, "unix:0", {}, {}} << "xcb"
                                          << "x11:0";
        QTest::newRow("the loopback") << Session{false, "localhost:0.1", {}, {}} << "xcb"
                                      << "x11:0";
        QTest::newRow("this machine by name")
            << Session{false, QSysInfo::machineHostName().toLocal8Bit() + ":0", {}, {}} << "xcb"
            << "x11:0";
        QTest::newRow("with a protocol") << Session{false, "unix/:0", {}, {}} << "xcb"
                                         << "x11:0";
        QTest::newRow("another X display") << Session{false, ":1", {}, {}} << "xcb"
                                           << "x11:1";
        // A remote host stays in the key, lowercased, and its screen goes: Host.example:1.0 gives
        // x11host.example:1.
        QTest::newRow("another machine's") << Session{false, "Host.example:1.0", {}, {}} << "xcb"
                                           << "x11host.example:1";
        QTest::newRow("not a display name") << Session{false, "/tmp/launch/org.x:0", {}, {}} << "xcb"
                                            << "x11/tmp/launch/org.x:0";
        QTest::newRow("Wayland by its path")
            << Session{false, {}, "/run/user/1000/wayland-1", "/run/user/1000"} << "wayland"
            << "wayland-wayland-1";
        // The path is cleaned before it is kept: /tmp/sockets/../wayland-1 becomes /tmp/wayland-1.
        QTest::newRow("Wayland elsewhere")
            << Session{false, {}, "/tmp/sockets/../wayland-1", "/run/user/1000"} << "wayland"
            << "wayland-/tmp/wayland-1";
        QTest::newRow("Wayland") << Session{false, {}, "wayland-1", {}} << "wayland"
                                 << "wayland-wayland-1";
        QTest::newRow("Wayland's default") << Session{false, {}, {}, {}} << "wayland"
                                           << "wayland-wayland-0";
        // The offscreen platform gets a fixed key, whatever the session holds.
        QTest::newRow("no display") << Session{true, {}, {}, {}} << "offscreen"
                                    << "offscreen";
    }

    void displayNameTellsDisplaysApart()
    {
        QFETCH(Session, session);
        QFETCH(QString, platform);
        QFETCH(QString, name);
        QCOMPARE(DisplayPlatform::displayName(session, platform), name);
    }
};

QTEST_APPLESS_MAIN(TestDisplayPlatform)
#include "tst_displayplatform.moc"
