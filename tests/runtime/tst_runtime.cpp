/*
 * Tests the runtime that keeps one window per name: loading and then showing a type gives back the
 * same window, and hiding leaves it loaded with its timers running. Unloading it, or closing it by
 * its close box, stops its timers and marks it unloaded, and it is deleted once events have
 * settled. The runtime emits lastWindowUnloaded only when no window is left loaded, and a window
 * unloaded during a wait is hidden at once but deleted after the wait. A start whose load handler
 * throws shows one critical box and leaves nothing loaded. Each test builds its own Desk, which
 * supplies the runtime and the fake platform.
 */
#include "tests/support/desk.h"

#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

namespace {

// A window with a running timer that counts its load handler's runs.
class Probe : public Form {
public:
    // The first field of the window's description; the tests ask isLoaded for this same text.
    static constexpr const char* windowName = "Probe";
    explicit Probe(Runtime& runtime)
        : Form(runtime, {windowName, QStringLiteral("Probe"), 1500, 1500, Taskbar::Shown, 0, QIcon()})
        , timer(new QTimer(this))
    {
        // Started at construction, so isActive shows whether an unload stopped the timer and
        // whether a hide left it running.
        timer->start(1000);
    }
    // A window built anew after an unload counts from zero again, so a count of 1 means one run on
    // this instance.
    void Form_Load() override { ++loads; }
    int loads = 0;
    QTimer* timer;
};

// A second window, kept off the taskbar, so that more than one window is loaded at a time.
class Other : public Form {
public:
    static constexpr const char* windowName = "Other";
    explicit Other(Runtime& runtime)
        : Form(runtime, {windowName, QStringLiteral("Other"), 1500, 1500, Taskbar::Hidden, 0, QIcon()})
    {
    }
};

class Broken : public Form {
public:
    static constexpr const char* windowName = "Broken";
    explicit Broken(Runtime& runtime)
        : Form(runtime, {windowName, QStringLiteral("Broken"), 1500, 1500, Taskbar::Shown, 0, QIcon()})
    {
    }
    void Form_Load() override
    {
        // Compared word for word with the prompt of the box in
        // failedStartIsReportedAndLeavesNothingLoaded.
        throw RuntimeError(QStringLiteral("Cannot read /x/pref.ini: the file is empty."));
    }
};

} // namespace

class TestRuntime : public QObject {
    Q_OBJECT

private slots:
    void oneWindowPerName()
    {
        Desk desk;
        Probe& first = desk.runtime->load<Probe>();
        // show on a window that is already loaded must not build or load it again.
        Probe& again = desk.runtime->show<Probe>();
        QCOMPARE(&again, &first);
        QCOMPARE(first.loads, 1);
        QVERIFY(first.isVisible());
        QCOMPARE(desk.runtime->loadedCount(), 1);
    }

    void hiddenWindowStaysLoadedWithItsTimers()
    {
        Desk desk;
        Probe& probe = desk.runtime->show<Probe>();
        probe.hide();
        QVERIFY(desk.runtime->isLoaded(QStringLiteral("Probe")));
        QVERIFY(probe.timer->isActive());
    }

    void unloadDestroysAndTheNextLoadBuildsAnew_data()
    {
        QTest::addColumn<bool>("byCloseBox");
        QTest::newRow("unload") << false;
        QTest::newRow("close box") << true;
    }

    void unloadDestroysAndTheNextLoadBuildsAnew()
    {
        QFETCH(bool, byCloseBox);
        Desk desk;
        Probe& probe = desk.runtime->show<Probe>();
        // A QPointer goes null when the Probe is destroyed, where the reference would dangle.
        const QPointer<Probe> old(&probe);
        if (byCloseBox)
            probe.close();
        else
            desk.runtime->unload(probe);
        QVERIFY(!desk.runtime->isLoaded(QStringLiteral("Probe")));
        // The object still exists right after the unload, so old can be dereferenced; its timer
        // must already be stopped.
        QVERIFY(!old->timer->isActive());
        // Deletion happens here, among the pending events.
        Desk::settle();
        QVERIFY(old.isNull());
        Probe& fresh = desk.runtime->load<Probe>();
        QCOMPARE(fresh.loads, 1);
    }

    void programEndsWithItsLastLoadedWindow()
    {
        Desk desk;
        QSignalSpy end(desk.runtime.get(), &Runtime::lastWindowUnloaded);
        Probe& probe = desk.runtime->show<Probe>();
        Other& other = desk.runtime->show<Other>();
        // A hidden window still counts as loaded, so closing probe must not end the program.
        other.hide();
        probe.close();
        QCOMPARE(end.count(), 0);
        desk.runtime->unload(probe); // a second unload changes nothing
        QCOMPARE(end.count(), 0);
        // other is now the only loaded window, so unloading it emits the signal once.
        desk.runtime->unload(other);
        QCOMPARE(end.count(), 1);
    }

    // A wait runs an event loop inside a handler: the window unloaded during
    // it vanishes at once, its own menus and dialogs with it, and is deleted,
    // and the program ended, only when the wait is over.
    void unloadDuringAWaitDeletesAfterIt_data()
    {
        // The value selects the branch at 146: 0 message box, 1 popup menu, 2 colour dialog.
        QTest::addColumn<int>("wait");
        QTest::newRow("message box") << 0;
        QTest::newRow("popup menu") << 1;
        QTest::newRow("colour dialog") << 2;
    }

    void unloadDuringAWaitDeletesAfterIt()
    {
        QFETCH(int, wait);
        Desk desk;
        QSignalSpy end(desk.runtime.get(), &Runtime::lastWindowUnloaded);
        Probe& probe = desk.runtime->show<Probe>();
        const QPointer<Probe> window(&probe);
        // A dialog owned by the window, which must be hidden together with it.
        auto* ownDialog = new QWidget(&probe, Qt::Dialog);
        ownDialog->show();
        bool unloadedYetAlive = false;
        // Runs inside the wait. It records whether the window still exists while already unloaded,
        // hidden, its dialog hidden, its timer stopped and no end signalled.
        const auto closeTheWindow = [&] {
            probe.close();
            Desk::settle();
            unloadedYetAlive = window && !desk.runtime->isLoaded(QStringLiteral("Probe"))
                               && !probe.isVisible() && !ownDialog->isVisible() && !probe.timer->isActive()
                               && end.count() == 0;
        };
        desk.platform.whileBoxOpen = closeTheWindow;
        desk.platform.onPopup = [&](QMenu&) { closeTheWindow(); };
        // Queues an empty answer for the colour dialog.
        desk.platform.colorAnswers.push_back(std::nullopt);
        Platform& platform = desk.runtime->platform();
        if (wait == 0) {
            platform.messageBox(QStringLiteral("x"), QStringLiteral("y"), BoxIcon::None, BoxArrival::Asked);
        } else if (wait == 1) {
            QMenu menu;
            platform.popupMenu(menu, std::nullopt);
        } else {
            desk.platform.onColorDialog = closeTheWindow;
            platform.chooseColor(&probe, Qt::black, false);
        }
        QVERIFY(unloadedYetAlive);
        // The end is signalled once, and only after the wait has returned.
        QCOMPARE(end.count(), 1);
        Desk::settle();
        QVERIFY(window.isNull());
    }

    void failedStartIsReportedAndLeavesNothingLoaded()
    {
        Desk desk;
        // start reports the failure by returning false.
        QVERIFY(!desk.runtime->start<Broken>());
        QCOMPARE(desk.runtime->loadedCount(), 0);
        QCOMPARE(desk.platform.boxes.size(), 1);
        QCOMPARE(desk.platform.boxes[0].icon, BoxIcon::Critical);
        QCOMPARE(desk.platform.boxes[0].prompt,
                 QStringLiteral("Cannot read /x/pref.ini: the file is empty."));
    }
};

QTEST_MAIN(TestRuntime)
#include "tst_runtime.moc"
