/*
 * Tests that an armed Form2 reminder is saved to the desk's state folder, removed once it is done
 * with, and restored by a later run. Each test builds a Desk whose platform has a settable clock
 * and records every message box it shows. The helpers arm the form as a user would, then read the
 * saved file back for comparison. The platform's whileBoxOpen hook lets a test look at the file
 * while a box is on screen. Restore tests write the file first, call Form2::restoreSaved, then
 * drive the shared second pulse until the reminder fires.
 */
#include "reminder/form2.h"
#include "reminder/savedreminder.h"
#include "runtime/wrappingtextedit.h"
#include "tests/support/desk.h"
#include "tests/support/pulsedriver.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// A fixed date keeps every moment() result the same from run to run; the moments follow the
// process's local zone.
const QDate today(2026, 12, 13);

// Turns a local wall-clock reading into ms since the epoch; moment(10, 15) is 10:15 on today
// unless another date is given.
qint64 moment(int hour, int minute, const QDate& date = today)
{
    return QDateTime(date, QTime(hour, minute)).toMSecsSinceEpoch();
}

QString savedPath(const Desk& desk)
{
    return ReminderFile::path(desk.folders().state);
}

std::optional<SavedReminder> saved(const Desk& desk)
{
    return ReminderFile::read(savedPath(desk));
}

// Key clicks go through the line edit as typing does, while the message is set whole; the returned
// form belongs to the runtime.
Form2& armed(Desk& desk, const QString& alarmTime, const QString& message)
{
    auto& form = desk.runtime->show<Form2>();
    QTest::keyClicks(form.Text1, alarmTime);
    form.Text2->setPlainText(message);
    form.Command1_Click();
    return form;
}

} // namespace

// An armed reminder is kept in the user's state folder until it is done
// with, and a new run takes it up again.
class TestKeptReminder : public QObject {
    Q_OBJECT

private slots:
    void keptFromGoUntilTheBoxIsDismissed()
    {
        Desk desk;
        desk.platform.clock.setTime(QTime(10, 0));
        auto& form = armed(desk, QStringLiteral("10:15"), QStringLiteral("Stand up\nnow"));
        // Both trailing moments are 10:00, the clock reading at arming, while the due moment is
        // 10:15.
        QCOMPARE(saved(desk), std::optional(SavedReminder{QStringLiteral("10:15"),
                                                          QStringLiteral("Stand up\nnow"), moment(10, 15),
                                                          moment(10, 0), moment(10, 0)}));
        // Still kept while its box is on screen: a run that ends then shows it again.
        bool keptWhileShown = false;
        // The hook runs while the box is open, so it sees the file as it stands during the box,
        // not after it is dismissed.
        desk.platform.whileBoxOpen = [&] { keptWhileShown = QFile::exists(savedPath(desk)); };
        desk.platform.clock.setTime(QTime(10, 15));
        // The timer slot is called directly at 10:15 so the reminder fires without waiting for a
        // real tick.
        form.Timer1_Timer();
        QVERIFY(keptWhileShown);
        QVERIFY(!QFile::exists(savedPath(desk)));
    }

    void goneWhenCancelledClosedOrReset_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("cancel button") << 0;
        QTest::newRow("close box") << 1;
        QTest::newRow("reset button") << 2;
    }

    void goneWhenCancelledClosedOrReset()
    {
        QFETCH(int, way);
        Desk desk;
        auto& form = armed(desk, QStringLiteral("10:15"), QStringLiteral("x"));
        desk.runtime->show<Form2>();
        QVERIFY(QFile::exists(savedPath(desk)));
        // The null entry at index 1 is never clicked, because way 1 closes the form instead.
        QPushButton* buttons[] = {form.Command2, nullptr, form.Command3};
        if (way == 1)
            form.close();
        else
            QTest::mouseClick(buttons[way], Qt::LeftButton);
        QVERIFY(!QFile::exists(savedPath(desk)));
    }

    // The watch reads the texts afresh; so does the kept copy, once the
    // typing pauses.
    void editsWhileArmedAreKept()
    {
        Desk desk;
        desk.platform.clock.setTime(QTime(10, 0));
        auto& form = armed(desk, QStringLiteral("10:15"), QStringLiteral("old"));
        desk.runtime->show<Form2>();
        // Selecting all makes the typed "9:45" replace "10:15" rather than append to it.
        form.Text1->selectAll();
        QTest::keyClicks(form.Text1, QStringLiteral("9:45"));
        form.Text2->setPlainText(QStringLiteral("new"));
        // "9:45" is kept as "09:45", and its due moment falls tomorrow because 09:45 had already
        // passed at 10:00. QTRY waits for the delayed save.
        QTRY_COMPARE(saved(desk), std::optional(SavedReminder{QStringLiteral("09:45"), QStringLiteral("new"),
                                                              moment(9, 45, today.addDays(1)), moment(10, 0),
                                                              moment(10, 0)}));
        // An empty alarm time takes the kept copy away.
        form.Text1->clear();
        QTRY_VERIFY(!QFile::exists(savedPath(desk)));
    }

    void restoredArmedAndHidden_data()
    {
        QTest::addColumn<qint64>("due");
        QTest::addColumn<QTime>("startedAt");
        QTest::addColumn<QTime>("firedAt");
        QTest::addColumn<QString>("prompt");
        // Started at 10:14:58, it fires at 10:15:00. Started at 10:15:20, it fires a second later
        // with no late note. Started at 12:00, it fires at 12:00:01 with one.
        QTest::newRow("due later") << moment(10, 15) << QTime(10, 14, 58) << QTime(10, 15, 0) << "Stand up";
        QTest::newRow("box on screen when the run ended")
            << moment(10, 15) << QTime(10, 15, 20) << QTime(10, 15, 21) << "Stand up";
        QTest::newRow("due while the program was not running")
            << moment(10, 15) << QTime(12, 0, 0) << QTime(12, 0, 1)
            << "Stand up\n\nThis reminder was due at 10:15.";
    }

    void restoredArmedAndHidden()
    {
        QFETCH(qint64, due);
        QFETCH(QTime, startedAt);
        QFETCH(QTime, firedAt);
        QFETCH(QString, prompt);
        Desk desk;
        // Only the alarm text, message and due moment are given here.
        ReminderFile::write(savedPath(desk), {QStringLiteral("10:15"), QStringLiteral("Stand up"), due});
        desk.platform.clock.setTime(startedAt);
        Form2::restoreSaved(*desk.runtime);
        auto* form = desk.runtime->find<Form2>();
        QVERIFY(form);
        QVERIFY(!form->isVisible());
        QVERIFY(form->Timer1->isEnabled());
        QCOMPARE(form->Text1->text(), QStringLiteral("10:15"));
        QCOMPARE(form->Text2->toPlainText(), QStringLiteral("Stand up"));
        QTime fired;
        // Records the clock reading at the moment the box opens, which is the firing time compared
        // below.
        desk.platform.whileBoxOpen = [&] { fired = desk.platform.clock.time(); };
        SecondPulse& pulse = desk.runtime->secondPulse();
        // Stops once the pulse halts, or five seconds past the expected firing, so a reminder that
        // never fires cannot loop forever.
        while (pulse.isRunning() && desk.platform.clock.time() < firedAt.addSecs(5))
            wakeWhenDue(desk.platform, pulse);
        QCOMPARE(fired, firedAt);
        QCOMPARE(desk.platform.boxes.size(), 1);
        QCOMPARE(desk.platform.boxes[0].prompt, prompt);
        QVERIFY(!QFile::exists(savedPath(desk)));
    }

    void nothingKeptNothingRestored()
    {
        Desk desk;
        Form2::restoreSaved(*desk.runtime);
        QVERIFY(!desk.runtime->isLoaded(QStringLiteral("Form2")));
        QVERIFY(desk.platform.boxes.isEmpty());
    }

    void damagedFileIsReportedAndSetAside()
    {
        Desk desk;
        QVERIFY(QDir().mkpath(desk.folders().state));
        QFile junk(savedPath(desk));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // The JSON lacks its closing brace, so the file cannot be read.
        junk.write("{\"format\": \"tesvorclock-reminder\", \"version\": 1, \"alarmTime\": \"10:15\"");
        junk.close();
        Form2::restoreSaved(*desk.runtime);
        QVERIFY(!desk.runtime->isLoaded(QStringLiteral("Form2")));
        QCOMPARE(desk.platform.boxes.size(), 1);
        const QString message = desk.platform.boxes[0].prompt;
        QVERIFY2(message.startsWith(QStringLiteral("Cannot read the reminder file %1: ").arg(savedPath(desk)))
                     && message.contains(
                         QStringLiteral("It has been set aside as %1.damaged-").arg(savedPath(desk))),
                 qPrintable(message));
        QCOMPARE(desk.platform.boxes[0].icon, BoxIcon::Critical);
        QVERIFY(!QFile::exists(savedPath(desk)));
        // Exactly one renamed copy must remain beside the missing original.
        QCOMPARE(QDir(desk.folders().state).entryList({QStringLiteral("reminder.json.damaged-*")}).size(), 1);
    }

    void failedSaveIsReportedAndTheReminderStaysArmed()
    {
        Desk desk;
        QVERIFY(QDir().mkpath(QFileInfo(desk.folders().state).absolutePath()));
        // A plain file where the state folder belongs makes saving fail; its parent is created
        // first so the file can be made.
        QFile blocker(desk.folders().state);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto& form = armed(desk, QStringLiteral("10:15"), QStringLiteral("x"));
        // The failed save is reported in a box, yet the timer still runs.
        QVERIFY(form.Timer1->isEnabled());
        QCOMPARE(desk.platform.boxes.size(), 1);
        QVERIFY2(desk.platform.boxes[0].prompt.contains(QStringLiteral("is no folder"))
                     && desk.platform.boxes[0].prompt.contains(QStringLiteral("The reminder is armed")),
                 qPrintable(desk.platform.boxes[0].prompt));
    }
};

// Creates the application object and runs each private slot as a test, data rows included.
QTEST_MAIN(TestKeptReminder)
#include "tst_keptreminder.moc"
