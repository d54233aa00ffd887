/*
 * Tests StartMessages. fatalLine() builds the one line printed when Qt's platform cannot start,
 * from the platform name, the warnings seen and Qt's fatal text. A StartMessages object keeps
 * messages back until release(), then passes them and later ones to the handler that was installed
 * before it. Here that handler is collect(), which records them in passedOn().
 */
#include "app/startmessages.h"

#include <QTest>

class TestStartMessages : public QObject {
    Q_OBJECT

private slots:
    // Qt says the cause in a warning before its fatal message, which says
    // only that no platform could start.
    void fatalLineNamesTheCause_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QString>("fatal");
        QTest::addColumn<QString>("line");
        const QString noPlatform = QStringLiteral(
            "This application failed to start because no Qt platform plugin could be initialized. "
            "Reinstalling the application may fix this problem.\n\nAvailable platform plugins are: xcb.");
        // Of the two warnings, the line quotes the first, which gives the cause.
        QTest::newRow("a dead Wayland socket")
            << "wayland"
            << QStringList{"Failed to create wl_display (Connection refused)",
                           "Could not load the Qt platform plugin \"wayland\" in \"\" even though it was found."}
            << noPlatform << "tesvorclock: Qt's platform \"wayland\" could not start: Failed to create wl_display "
                             "(Connection refused)\n";
        QTest::newRow("an X server gone")
            << "xcb;wayland" << QStringList{"could not connect to display :5"} << noPlatform
            << "tesvorclock: Qt's platform \"xcb;wayland\" could not start: could not connect to display :5\n";
        // With no warnings, the fatal text is cut after its first sentence, and an empty platform
        // name is left out of the line.
        QTest::newRow("nothing said before")
            << QString() << QStringList{} << noPlatform
            << "tesvorclock: Qt's platform could not start: This application failed to start because no Qt "
               "platform plugin could be initialized\n";
    }

    void fatalLineNamesTheCause()
    {
        QFETCH(QString, platform);
        QFETCH(QStringList, warnings);
        QFETCH(QString, fatal);
        QFETCH(QString, line);
        QCOMPARE(StartMessages::fatalLine(platform, warnings, fatal), line);
    }

    // Warnings while the platform starts still reach standard error, once
    // the start is through.
    void releasedMessagesGoOnToQtsHandler()
    {
        // The previous handler is returned and put back at the end, so what follows still uses
        // Qt's own handler.
        QtMessageHandler outer = qInstallMessageHandler(collect);
        {
            StartMessages held;
            qWarning("while starting");
            // Nothing is passed on while the start is held.
            QVERIFY(passedOn().isEmpty());
            held.release();
            QCOMPARE(passedOn(), QStringList{"while starting"});
            qWarning("after the start");
        }
        // The warning given after release() went straight on, after the held one and in order.
        QCOMPARE(passedOn(), (QStringList{"while starting", "after the start"}));
        qInstallMessageHandler(outer);
    }

private:
    static QStringList& passedOn()
    {
        // collect() is a plain function with no state of its own, so the messages are kept in this
        // static list.
        static QStringList messages;
        return messages;
    }
    static void collect(QtMsgType, const QMessageLogContext&, const QString& text) { passedOn().append(text); }
};

QTEST_APPLESS_MAIN(TestStartMessages)
#include "tst_startmessages.moc"
