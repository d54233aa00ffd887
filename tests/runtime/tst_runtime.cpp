#include "tests/support/desk.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

namespace {

// A window with a running timer that counts its load handler's runs.
class Probe : public Form {
public:
    static constexpr const char* windowName = "Probe";
    explicit Probe(Runtime& runtime)
        : Form(runtime, {windowName, QStringLiteral("Probe"), 1500, 1500, Taskbar::Shown, 0, QIcon()})
        , timer(new QTimer(this))
    {
        timer->start(1000);
    }
    void Form_Load() override { ++loads; }
    int loads = 0;
    QTimer* timer;
};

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
        const QPointer<Probe> old(&probe);
        if (byCloseBox)
            probe.close();
        else
            desk.runtime->unload(probe);
        QVERIFY(!desk.runtime->isLoaded(QStringLiteral("Probe")));
        QVERIFY(!old->timer->isActive());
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
        other.hide();
        probe.close();
        QCOMPARE(end.count(), 0);
        desk.runtime->unload(probe); // a second unload changes nothing
        QCOMPARE(end.count(), 0);
        desk.runtime->unload(other);
        QCOMPARE(end.count(), 1);
    }

    void failedStartIsReportedAndLeavesNothingLoaded()
    {
        Desk desk;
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
