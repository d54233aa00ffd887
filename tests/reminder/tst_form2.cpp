/*
 * Tests the reminder window Form2 through a Desk, whose platform records boxes, beeps and events
 * and holds a clock the tests set. The helpers type into the two fields and run one timer tick by
 * hand after setting the clock. Clicking Command1 (Go) checks the alarm time, then hides the
 * window and starts Timer1. Each tick compares the clock with the alarm and, when the alarm fires,
 * beeps, shows a box and unloads the form. The tests cover the design state, typing rules,
 * checking the time, firing on time or late, Reset, Cancel, the window's lifetime while a box is
 * open, the end of the runtime, and a regional separator.
 */
#include "clock/form1.h"
#include "info/form3.h"
#include "reminder/form2.h"
#include "runtime/wrappingtextedit.h"
#include "tests/support/desk.h"
#include "tests/support/pulsedriver.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

namespace {

bool shows(const QPushButton* button, const QPushButton* store)
{
    // Command4 and Command5 stay hidden and disabled, so the tests use them only as the two
    // pictures Command1 can show. Equal cache keys mean Command1 shows the same icon.
    return button->icon().cacheKey() == store->icon().cacheKey();
}

void type(Form2& form, const QString& alarmTime, const QString& message = QString())
{
    // keyClicks sends real keystrokes, so Text1's per-key handling (zero completion, length limit)
    // runs. Text2 is set directly.
    QTest::keyClicks(form.Text1, alarmTime);
    form.Text2->setPlainText(message);
}

void tickAt(Desk& desk, Form2& form, QTime time)
{
    // The timer is not waited for: the fake clock is set and then the tick handler is called
    // directly.
    desk.platform.clock.setTime(time);
    form.Timer1_Timer();
}

} // namespace

class TestForm2 : public QObject {
    Q_OBJECT

private slots:
    void opensFromItsDesign()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form2>();
        QCOMPARE(form.windowTitle(), QStringLiteral(" Tesvor"));
        QCOMPARE(form.size(), QSize(297, 171));
        QCOMPARE(form.windowType(), Qt::Window);
        QCOMPARE(form.Text1->text(), QString());
        // Five characters fit hh:mm, which is why typing "123456" leaves "12345".
        QCOMPARE(form.Text1->maxLength(), 5);
        QCOMPARE(form.Text2->toPlainText(), QString());
        // Before anything is typed, Command1 shows Command5's picture; typing switches it to
        // Command4's.
        QVERIFY(shows(form.Command1, form.Command5));
        QVERIFY(!shows(form.Command1, form.Command4));
        QVERIFY(!form.Command4->isVisible() && !form.Command4->isEnabled());
        QVERIFY(!form.Command5->isVisible() && !form.Command5->isEnabled());
        QVERIFY(!form.Timer1->isEnabled());
        QCOMPARE(form.focusWidget(), form.Text1);
        QCOMPARE(form.Command1->toolTip(), QStringLiteral("Go !!"));
        QCOMPARE(form.Command2->toolTip(), QStringLiteral("Cancel & Hide"));
        QCOMPARE(form.Command3->toolTip(), QStringLiteral("Reset"));
    }

    void leadingZeroCompletion_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // A zero is added once the text reaches four characters with ':' second. So "9:30" and
        // "1:2:" gain a zero, while "9:3" is too short. The character is not checked to be a
        // digit, so "a:bc" becomes "0a:bc".
        QTest::newRow("9:30") << "9:30"
                              << "09:30";
        QTest::newRow("0:00") << "0:00"
                              << "00:00";
        QTest::newRow("9:3") << "9:3"
                             << "9:3";
        QTest::newRow("12:30") << "12:30"
                               << "12:30";
        QTest::newRow("930") << "930"
                             << "930";
        QTest::newRow("09:30") << "09:30"
                               << "09:30";
        QTest::newRow("a:bc") << "a:bc"
                              << "0a:bc";
        QTest::newRow("1:2:") << "1:2:"
                              << "01:2:";
        QTest::newRow("six characters") << "123456"
                                        << "12345";
    }

    void leadingZeroCompletion()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Desk desk;
        auto& form = desk.runtime->show<Form2>();
        QTest::keyClicks(form.Text1, typed);
        QCOMPARE(form.Text1->text(), shown);
        // Any keystroke in Text1 switches Command1 to Command4's picture.
        QVERIFY(shows(form.Command1, form.Command4));
    }

    void deletingTheLeadingZeroBringsItBack()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form2>();
        QTest::keyClicks(form.Text1, QStringLiteral("09:30"));
        form.Text1->home(false);
        // Delete removes the added zero and leaves "9:30": four characters with ':' second, so the
        // completion puts the zero back.
        QTest::keyClick(form.Text1, Qt::Key_Delete);
        QCOMPARE(form.Text1->text(), QStringLiteral("09:30"));
    }

    void onlyResetBringsBackTheStopPicture()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form2>();
        type(form, QStringLiteral("7"), QStringLiteral("note"));
        // Emptying the field keeps Command4's picture; only Command3 (Reset) brings back
        // Command5's picture and clears Text2.
        QTest::keyClick(form.Text1, Qt::Key_Backspace);
        QCOMPARE(form.Text1->text(), QString());
        QVERIFY(shows(form.Command1, form.Command4));
        QTest::mouseClick(form.Command3, Qt::LeftButton);
        QVERIFY(shows(form.Command1, form.Command5));
        QCOMPARE(form.Text2->toPlainText(), QString());
    }

    void goWithAValidTimeArmsAndHides()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form2>();
        type(form, QStringLiteral("7:30"), QStringLiteral("Tea"));
        QTest::mouseClick(form.Command1, Qt::LeftButton);
        // Go hides the form but keeps it loaded, so Timer1 keeps running, and it records no box or
        // beep.
        QVERIFY(!form.isVisible());
        QVERIFY(form.Timer1->isEnabled());
        QVERIFY(desk.platform.events.isEmpty());
        QVERIFY(desk.runtime->isLoaded(QStringLiteral("Form2")));
    }

    void goWithoutAUsableTimeWarnsThenBeeps_data()
    {
        QTest::addColumn<QString>("alarmTime");
        QTest::addColumn<QString>("prompt");
        const QString hint = QStringLiteral("Type the alarm time as hh:mm, from 00:00 to 23:59.");
        // An empty time shows the message text as the box prompt. Every other row shows the hint:
        // only two digits, ':' and two digits within 00:00 to 23:59 are accepted, with no blanks.
        QTest::newRow("empty") << ""
                               << "the message";
        QTest::newRow("24:00") << "24:00" << hint;
        QTest::newRow("7.30") << "7.30" << hint;
        QTest::newRow("7:5") << "7:5" << hint;
        QTest::newRow("730") << "730" << hint;
        QTest::newRow("a blank") << " " << hint;
        QTest::newRow("trailing blank") << "0730 " << hint;
        QTest::newRow("minute 60") << "07:60" << hint;
    }

    void goWithoutAUsableTimeWarnsThenBeeps()
    {
        QFETCH(QString, alarmTime);
        QFETCH(QString, prompt);
        // Each row runs on a fresh form and again on one already armed and shown again. A rejected
        // Go leaves Timer1 as it was.
        for (const bool armedBefore : {false, true}) {
            Desk desk;
            auto& form = desk.runtime->show<Form2>();
            if (armedBefore) {
                type(form, QStringLiteral("7:30"));
                form.Command1_Click();
                desk.runtime->show<Form2>();
            }
            form.Text1->setText(alarmTime);
            form.Text2->setPlainText(QStringLiteral("the message"));
            QTest::mouseClick(form.Command1, Qt::LeftButton);
            // On a rejected Go the box comes before the beep; on firing the beep comes first.
            QCOMPARE(desk.platform.events,
                     (QStringList{QStringLiteral("box:You must Set the Timer !!"), QStringLiteral("beep")}));
            QCOMPARE(desk.platform.boxes[0].prompt, prompt);
            QVERIFY(form.isVisible());
            QCOMPARE(form.Timer1->isEnabled(), armedBefore);
            // The focus waits in the field to fix, not on the go button.
            QCOMPARE(form.focusWidget(), form.Text1);
        }
    }

    void firesInItsMinuteOnly()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form2>();
        const QPointer<Form2> watch(&form);
        // The message, with its line break and markup, reaches the box prompt unchanged.
        type(form, QStringLiteral("7:30"), QStringLiteral("Call Anna\nabout <b>Friday</b>"));
        form.Command1_Click();

        tickAt(desk, form, QTime(7, 29, 59));
        QVERIFY(desk.platform.events.isEmpty());
        tickAt(desk, form, QTime(7, 30, 0));
        QCOMPARE(desk.platform.events,
                 (QStringList{QStringLiteral("beep"), QStringLiteral("box:Reminder !!")}));
        QCOMPARE(desk.platform.boxes[0].prompt, QStringLiteral("Call Anna\nabout <b>Friday</b>"));
        QCOMPARE(desk.platform.boxes[0].icon, BoxIcon::None);
        // Firing unloads the form and stops the pulse at once. The object is only deleted later,
        // when settle runs the pending deletion, which then clears the QPointer.
        QVERIFY(!desk.runtime->isLoaded(QStringLiteral("Form2")));
        // Its timer stopped at once, not only when the window is deleted.
        QVERIFY(!desk.runtime->secondPulse().isRunning());
        Desk::settle();
        QVERIFY(watch.isNull());
    }

    // The first comparison comes one interval after arming; armed in the
    // last second of its own minute, the reminder fires just after it.
    void firstComparisonOneIntervalAfterArming_data()
    {
        QTest::addColumn<QTime>("armedAt");
        QTest::addColumn<QTime>("firedAt");
        QTest::newRow("during its minute") << QTime(10, 15, 20) << QTime(10, 15, 21);
        // The first comparison is one second after arming. Armed at 10:15:59.200, the minute is
        // still taken as due, so the reminder fires at 10:16:00.200.
        QTest::newRow("1.4 s before its end") << QTime(10, 15, 58, 600) << QTime(10, 15, 59, 600);
        QTest::newRow("in its last second") << QTime(10, 15, 59, 200) << QTime(10, 16, 0, 200);
    }

    void firstComparisonOneIntervalAfterArming()
    {
        QFETCH(QTime, armedAt);
        QFETCH(QTime, firedAt);
        Desk desk;
        auto& form = desk.runtime->show<Form2>();
        type(form, QStringLiteral("10:15"));
        QTime fired;
        // The hook runs while the box is showing, so it records the moment of firing.
        desk.platform.whileBoxOpen = [&] { fired = desk.platform.clock.time(); };
        desk.platform.clock.setTime(armedAt);
        form.Command1_Click();
        SecondPulse& pulse = desk.runtime->secondPulse();
        // The time bound ends the loop if the reminder never fires.
        while (pulse.isRunning() && desk.platform.clock.time() < QTime(10, 16, 2))
            wakeWhenDue(desk.platform, pulse);
        QCOMPARE(fired, firedAt);
    }

    // A minute that no tick saw fires at the first tick after it, and says
    // when it was due if that is more than a minute ago.
    void missedMinuteFiresLate_data()
    {
        QTest::addColumn<QDateTime>("armedAt");
        QTest::addColumn<QDateTime>("tickAt");
        QTest::addColumn<QString>("note");
        const QDate today(2026, 12, 13);
        // The rows show when a note is added: 10:16:00 is exactly a minute late and gets none,
        // while 10:16:02 gets one. Lateness is counted from the later of the due minute and the
        // arming, so 10:16:00.5 after arming at 10:15:59.5 is on time, but 10:17:00.5 after arming
        // at 10:15:59 is late. A different day adds the date.
        QTest::newRow("on time") << QDateTime(today, QTime(10, 14)) << QDateTime(today, QTime(10, 15, 0))
                                 << QString();
        QTest::newRow("suspended across the minute")
            << QDateTime(today, QTime(10, 14, 50)) << QDateTime(today, QTime(10, 16, 2))
            << "This reminder was due at 10:15.";
        QTest::newRow("clock set forward")
            << QDateTime(today, QTime(10, 0)) << QDateTime(today, QTime(10, 40))
            << "This reminder was due at 10:15.";
        QTest::newRow("suspended over night")
            << QDateTime(today, QTime(10, 14)) << QDateTime(today.addDays(1), QTime(8, 0))
            << "This reminder was due at 10:15 on 13/12/2026.";
        QTest::newRow("a minute late is on time")
            << QDateTime(today, QTime(10, 14, 59)) << QDateTime(today, QTime(10, 16, 0)) << QString();
        // Late means late for the user too: not a second after the go button.
        QTest::newRow("armed in the last second of its minute")
            << QDateTime(today, QTime(10, 15, 59, 500)) << QDateTime(today, QTime(10, 16, 0, 500)) << QString();
        QTest::newRow("armed in the last second of its minute, then suspended")
            << QDateTime(today, QTime(10, 15, 59)) << QDateTime(today, QTime(10, 17, 0, 500))
            << "This reminder was due at 10:15.";
        // The wall clock reads the alarm time again: that is its first reading
        // since arming, as the comparison always had it.
        QTest::newRow("clock set back into the passed minute")
            << QDateTime(today, QTime(10, 20)) << QDateTime(today, QTime(10, 15, 30)) << QString();
    }

    void missedMinuteFiresLate()
    {
        QFETCH(QDateTime, armedAt);
        QFETCH(QDateTime, tickAt);
        QFETCH(QString, note);
        Desk desk;
        auto& form = desk.runtime->show<Form2>();
        type(form, QStringLiteral("10:15"), QStringLiteral("Stand up"));
        // Assigning a QDateTime sets the fake clock's date as well as its time.
        desk.platform.clock = armedAt;
        form.Command1_Click();
        desk.platform.clock = tickAt;
        form.Timer1_Timer();
        QCOMPARE(desk.platform.boxes.size(), 1);
        QCOMPARE(desk.platform.boxes[0].prompt,
                 note.isEmpty() ? QStringLiteral("Stand up") : QStringLiteral("Stand up\n\n") + note);
        QCOMPARE(desk.platform.boxes[0].arrival, BoxArrival::Unasked);
    }

    void emptyMessageFiredLateShowsTheNoteAlone()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form2>();
        type(form, QStringLiteral("10:15"));
        desk.platform.clock.setTime(QTime(10, 0));
        form.Command1_Click();
        tickAt(desk, form, QTime(11, 0));
        // With an empty message, the note stands alone, with no leading blank lines.
        QCOMPARE(desk.platform.boxes[0].prompt, QStringLiteral("This reminder was due at 10:15."));
    }

    void passedMinuteFiresTheNextDay()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form2>();
        type(form, QStringLiteral("07:30"));
        desk.platform.clock.setTime(QTime(7, 31, 0));
        form.Command1_Click();
        // Armed at 07:31, the 07:30 minute has passed, so a tick that same minute does nothing.
        // The next day 07:29 does nothing, and 07:30:45, inside the minute, fires.
        tickAt(desk, form, QTime(7, 31, 0));
        desk.platform.clock = desk.platform.clock.addDays(1);
        tickAt(desk, form, QTime(7, 29, 0));
        QCOMPARE(desk.platform.beeps(), 0);
        tickAt(desk, form, QTime(7, 30, 45));
        QCOMPARE(desk.platform.beeps(), 1);
    }

    void oneBoxPerFiring()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form2>();
        type(form, QStringLiteral("07:30"), QStringLiteral("once"));
        form.Command1_Click();
        desk.platform.clock.setTime(QTime(7, 30, 1));
        // Five ticks arrive while the box is open; none of them opens a second box or beeps again.
        desk.platform.whileBoxOpen = [&form] {
            for (int tick = 0; tick < 5; ++tick)
                form.Timer1_Timer();
        };
        form.Timer1_Timer();
        QCOMPARE(desk.platform.boxes.size(), 1);
        QCOMPARE(desk.platform.beeps(), 1);
    }

    // Closed while its box is open, the window is unloaded at once; it is
    // deleted only once the box is gone and its handler has returned.
    void windowClosedWhileTheBoxIsOpen()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form2>();
        type(form, QStringLiteral("07:30"));
        form.Command1_Click();
        desk.runtime->show<Form2>();
        desk.platform.clock.setTime(QTime(7, 30, 1));
        const QPointer<Form2> window(&form);
        bool keptForTheHandler = false;
        desk.platform.whileBoxOpen = [&] {
            // Closing unloads the form and stops Timer1 at once. Even after settle inside the box,
            // the object stays alive until the tick handler returns.
            form.close();
            Desk::settle();
            keptForTheHandler = !window.isNull() && !desk.runtime->isLoaded(QStringLiteral("Form2"))
                                && !form.isVisible() && !form.Timer1->isEnabled();
        };
        form.Timer1_Timer();
        QVERIFY(keptForTheHandler);
        Desk::settle();
        QVERIFY(window.isNull());
        QCOMPARE(desk.platform.boxes.size(), 1);
        QVERIFY(!desk.runtime->isLoaded(QStringLiteral("Form2")));
    }

    void resetKeepsTheWatchRunning()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form2>();
        type(form, QStringLiteral("08:00"), QStringLiteral("old"));
        form.Command1_Click();
        // Showing the form again returns the same instance, with its text and Command4's picture
        // kept.
        QCOMPARE(&desk.runtime->show<Form2>(), &form);
        QCOMPARE(form.Text1->text(), QStringLiteral("08:00"));
        QVERIFY(shows(form.Command1, form.Command4));

        QTest::mouseClick(form.Command3, Qt::LeftButton);
        QCOMPARE(form.Text1->text(), QString());
        QCOMPARE(form.Text2->toPlainText(), QString());
        QVERIFY(shows(form.Command1, form.Command5));
        // Reset clears the fields and the picture but leaves Timer1 running. The 08:00 tick then
        // finds an empty time and does nothing, and a time typed afterwards arms the reminder
        // without Go.
        QVERIFY(form.Timer1->isEnabled());

        tickAt(desk, form, QTime(8, 0, 0));
        QCOMPARE(desk.platform.beeps(), 0);
        // A time typed now fires without the go button.
        type(form, QStringLiteral("8:01"), QStringLiteral("new"));
        tickAt(desk, form, QTime(8, 1, 0));
        QCOMPARE(desk.platform.boxes.size(), 1);
        QCOMPARE(desk.platform.boxes[0].prompt, QStringLiteral("new"));
    }

    void cancelAndCloseBoxDropEverything_data()
    {
        QTest::addColumn<bool>("byCloseBox");
        QTest::newRow("cancel button") << false;
        QTest::newRow("close box") << true;
    }

    void cancelAndCloseBoxDropEverything()
    {
        QFETCH(bool, byCloseBox);
        Desk desk;
        auto& form = desk.runtime->show<Form2>();
        type(form, QStringLiteral("07:30"), QStringLiteral("gone"));
        form.Command1_Click();
        desk.runtime->show<Form2>();
        if (byCloseBox)
            form.close();
        else
            QTest::mouseClick(form.Command2, Qt::LeftButton);
        // Both Cancel and the close box unload the form. After settle, a new show builds a fresh
        // form in its design state, with Timer1 stopped.
        QVERIFY(!desk.runtime->isLoaded(QStringLiteral("Form2")));
        Desk::settle();
        auto& fresh = desk.runtime->show<Form2>();
        QCOMPARE(fresh.Text1->text(), QString());
        QCOMPARE(fresh.Text2->toPlainText(), QString());
        QVERIFY(shows(fresh.Command1, fresh.Command5));
        QVERIFY(!fresh.Timer1->isEnabled());
    }

    void firesAfterTheClockWindowClosed()
    {
        for (const bool helpOpen : {false, true}) {
            Desk desk;
            QSignalSpy end(desk.runtime.get(), &Runtime::lastWindowUnloaded);
            QVERIFY(desk.runtime->start<Form1>());
            auto& form = desk.runtime->show<Form2>();
            if (helpOpen)
                desk.runtime->show<Form3>();
            type(form, QStringLiteral("07:30"), QStringLiteral("late"));
            form.Command1_Click();
            // Form2 stays loaded while hidden and armed, so closing Form1 does not end the
            // runtime.
            desk.runtime->find<Form1>()->close();
            QCOMPARE(end.count(), 0);

            // The runtime must not end while the reminder box is open; it ends when Form2 unloads
            // after firing, unless Form3 is still open.
            desk.platform.whileBoxOpen = [&] { QCOMPARE(end.count(), 0); };
            tickAt(desk, form, QTime(7, 30, 0));
            QCOMPARE(desk.platform.boxes.size(), 1);
            QCOMPARE(end.count(), helpOpen ? 0 : 1);
            if (helpOpen) {
                desk.runtime->find<Form3>()->close();
                QCOMPARE(end.count(), 1);
            }
        }
    }

    void regionalSeparatorOtherThanColon()
    {
        Desk desk(Desk::designColors, QLocale(QLocale::Finnish, QLocale::Finland));
        auto& form = desk.runtime->show<Form2>();
        // In Finnish the separator is '.', so "07:30" is rejected with a hint that uses the dot,
        // and the window stays visible.
        type(form, QStringLiteral("07:30"));
        form.Command1_Click();
        QCOMPARE(desk.platform.boxes.size(), 1);
        QCOMPARE(desk.platform.boxes[0].prompt,
                 QStringLiteral("Type the alarm time as hh.mm, from 00.00 to 23.59."));
        QVERIFY(form.isVisible());

        form.Text1->setText(QStringLiteral("07.30"));
        form.Command1_Click();
        QVERIFY(form.Timer1->isEnabled());
        tickAt(desk, form, QTime(7, 30, 0));
        // Two beeps: one from the rejected Go and one from firing.
        QCOMPARE(desk.platform.beeps(), 2);
        QCOMPARE(desk.platform.boxes.last().title, QStringLiteral("Reminder !!"));
    }
};

QTEST_MAIN(TestForm2)
#include "tst_form2.moc"
