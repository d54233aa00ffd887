/*
 * Checks SingleInstance, which lets one start per display claim it through a Unix socket in a
 * runtime folder, named after the display, while later starts connect to that socket and hand
 * over. The first instance claims on the test thread and must keep processing events to answer.
 * Each later start runs its blocking claim on a thread of its own through laterStart. The tests
 * cover show requests, a silent connection, what stays in the folder, separate displays, a stale
 * socket file and the socket's name.
 */
#include "desktop/singleinstance.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <future>

using Outcome = SingleInstance::Outcome;

namespace {

// A later start, as a process of its own would run it: its blocking claim
// on another thread, while this one's event loop answers.
Outcome laterStart(const QString& folder, const QString& display,
                   SingleInstance::Ask ask = SingleInstance::Ask::ShowClock)
{
    // std::launch::async forces a new thread; the lambda's references stay valid because this
    // function waits for its result.
    std::future<Outcome> claimed = std::async(std::launch::async, [&] {
        SingleInstance later(folder, display);
        return later.claim(ask);
    });
    // Spinning this thread's event loop lets the first instance accept and answer; a plain get()
    // would leave the later claim waiting for an answer that never comes.
    while (claimed.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return claimed.get();
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void secondStartHandsOverAndTheFirstShowsItsClock()
    {
        QTemporaryDir folder;
        SingleInstance first(folder.path(), QStringLiteral("x11:0"));
        // The spy is attached before the claim, so no request can be missed.
        QSignalSpy shows(&first, &SingleInstance::showRequested);
        QCOMPARE(first.claim(), Outcome::First);
        QCOMPARE(laterStart(folder.path(), QStringLiteral("x11:0")), Outcome::HandedOver);
        QCOMPARE(shows.count(), 1);
        // The first keeps listening after a handover, so a second later start is answered too.
        QCOMPARE(laterStart(folder.path(), QStringLiteral("x11:0")), Outcome::HandedOver);
        QCOMPARE(shows.count(), 2);
    }

    // A start at login for a kept reminder finds the running program, which
    // holds the reminder already, and leaves its clock as it is.
    void startForTheReminderLeavesTheClockAlone()
    {
        QTemporaryDir folder;
        SingleInstance first(folder.path(), QStringLiteral("x11:0"));
        QSignalSpy shows(&first, &SingleInstance::showRequested);
        QCOMPARE(first.claim(), Outcome::First);
        // Asked only whether a program runs, the first answers without a show request; a later
        // ordinary start still gets one.
        QCOMPARE(laterStart(folder.path(), QStringLiteral("x11:0"), SingleInstance::Ask::WhetherRunning),
                 Outcome::HandedOver);
        QCOMPARE(shows.count(), 0);
        QCOMPARE(laterStart(folder.path(), QStringLiteral("x11:0")), Outcome::HandedOver);
        QCOMPARE(shows.count(), 1);
    }

    // A connection that says nothing holds up neither the program nor the
    // starts after it.
    void silentConnectionHoldsNothingUp()
    {
        QTemporaryDir folder;
        SingleInstance first(folder.path(), QStringLiteral("x11:0"));
        QSignalSpy shows(&first, &SingleInstance::showRequested);
        QCOMPARE(first.claim(), Outcome::First);
        // Connects directly and never writes, then lets the first instance accept the connection
        // before the next start.
        const int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, QFile::encodeName(first.socketPath()).constData(),
                 sizeof address.sun_path);
        QCOMPARE(::connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        QCoreApplication::processEvents();
        // The later start still hands over and is shown once, so the silent connection blocks
        // neither side.
        QCOMPARE(laterStart(folder.path(), QStringLiteral("x11:0")), Outcome::HandedOver);
        QCOMPARE(shows.count(), 1);
        ::close(silent);
    }

    // The program leaves nothing in the runtime folder: the lock of the
    // starts' turns goes with the claim, the socket with the program.
    void nothingIsLeftBehind()
    {
        QTemporaryDir folder;
        {
            SingleInstance first(folder.path(), QStringLiteral("x11:0"));
            QCOMPARE(first.claim(), Outcome::First);
            // Right after the claim, only the socket is left in the folder.
            QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                     QStringList{SingleInstance::socketName(QStringLiteral("x11:0"))});
            QCOMPARE(laterStart(folder.path(), QStringLiteral("x11:0")), Outcome::HandedOver);
            first.withdraw();
            QVERIFY(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot));
            // Withdrawn, it no longer answers: the next start is the first.
            QCOMPARE(laterStart(folder.path(), QStringLiteral("x11:0")), Outcome::First);
        }
        // The instance the last start made, destroyed at the end of its thread's lambda, has left
        // nothing either.
        QVERIFY(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot));
    }

    void anotherDisplayHasAClockOfItsOwn()
    {
        QTemporaryDir folder;
        SingleInstance first(folder.path(), QStringLiteral("x11:0"));
        QCOMPARE(first.claim(), Outcome::First);
        // Another display gives another socket name, so both instances are first.
        SingleInstance other(folder.path(), QStringLiteral("x11:1"));
        QCOMPARE(other.claim(), Outcome::First);
    }

    // A killed program leaves its socket behind, with nobody listening.
    void staleSocketIsTakenOver()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(SingleInstance::socketName(QStringLiteral("x11:0")));
        // Binding and then closing leaves the socket file with nobody listening, as after a killed
        // program.
        const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
        QCOMPARE(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(stale);
        QVERIFY(QFileInfo::exists(path));

        SingleInstance next(folder.path(), QStringLiteral("x11:0"));
        // The file in the way does not stop the claim, and the new instance answers later starts.
        QCOMPARE(next.claim(), Outcome::First);
        QSignalSpy shows(&next, &SingleInstance::showRequested);
        QCOMPARE(laterStart(folder.path(), QStringLiteral("x11:0")), Outcome::HandedOver);
        QCOMPARE(shows.count(), 1);
    }

    void socketNameIsOneFileName_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("name");
        // The name is a fixed prefix followed by the display with each ':' and '/' turned into
        // '_', so it stays a single file name in the folder.
        QTest::newRow("X") << "x11:0"
                           << "tesvorclock-x11_0";
        QTest::newRow("remote X") << "x11host.example:10.0"
                                  << "tesvorclock-x11host.example_10.0";
        QTest::newRow("Wayland path") << "wayland-/run/user/1000/wayland-0"
                                      << "tesvorclock-wayland-_run_user_1000_wayland-0";
    }

    void socketNameIsOneFileName()
    {
        QFETCH(QString, display);
        QFETCH(QString, name);
        QCOMPARE(SingleInstance::socketName(display), name);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
