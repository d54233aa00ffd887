#include "desktop/displayplatform.h"

#include <QTemporaryDir>
#include <QTest>

using DisplayPlatform::Session;

Q_DECLARE_METATYPE(Session)

class TestDisplayPlatform : public QObject {
    Q_OBJECT

private slots:
    void prefersTheXServerUnlessTheUserChose_data()
    {
        QTest::addColumn<Session>("session");
        QTest::addColumn<QByteArray>("preferred");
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
        const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
        qunsetenv("QT_QPA_PLATFORM");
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
        QCOMPARE(DisplayPlatform::unreachable(session).value_or(QString()), reason);
    }

    // The X server need not answer where a Wayland compositor's socket is there.
    void waylandSocketIsEnough()
    {
        QTemporaryDir runtime;
        QFile socket(runtime.filePath(QStringLiteral("wayland-1")));
        QVERIFY(socket.open(QIODevice::WriteOnly));
        const Session session{false, ":4711", "wayland-1", QFile::encodeName(runtime.path())};
        QCOMPARE(DisplayPlatform::unreachable(session), std::nullopt);
    }

    void displayNameTellsDisplaysApart_data()
    {
        QTest::addColumn<Session>("session");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("name");
        QTest::newRow("X") << Session{false, ":0", "wayland-0", {}} << "xcb"
                           << "x11:0";
        QTest::newRow("another X display") << Session{false, "host:1.0", {}, {}} << "xcb"
                                           << "x11host:1.0";
        QTest::newRow("Wayland") << Session{false, {}, "wayland-1", {}} << "wayland"
                                 << "wayland-wayland-1";
        QTest::newRow("Wayland's default") << Session{false, {}, {}, {}} << "wayland"
                                           << "wayland-wayland-0";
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
