/*
 * Tests the clock window Form1 through a Desk fixture. It covers starting from a preferences text,
 * the one-second tick that writes the time into Label1, and the Command3 button that switches
 * between time and date. It also covers the right-click pop-up menu, whose three commands open the
 * reminder, help and about windows. Each test builds its own Desk, so no state carries between
 * tests. The tests set desk.platform.clock to fix the time the form reads, and read desk.platform
 * to count message boxes and menu pop-ups.
 */
#include "clock/form1.h"
#include "info/form3.h"
#include "info/frmabout.h"
#include "reminder/form2.h"
#include "tests/support/desk.h"
#include "tests/support/pulsedriver.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

// The display's colours live in Label1's palette, so colour checks read the role from there rather
// than from the form.
QColor displayColor(const Form1& form, QPalette::ColorRole role)
{
    return form.Label1->palette().color(role);
}

} // namespace

class TestForm1 : public QObject {
    Q_OBJECT

private slots:
    void opensEmptyInTheSavedColors()
    {
        // The preferences text is 255 then 65280. The test expects 255 to give a red background
        // and 65280 green text, with the raw numbers also kept in BackClr and ForeClr.
        Desk desk("255,65280\r\n");
        QVERIFY(desk.runtime->start<Form1>());
        auto& form = *desk.runtime->find<Form1>();
        QCOMPARE(form.windowTitle(), QStringLiteral("TesvorClock"));
        QCOMPARE(form.size(), QSize(161, 62));
        QVERIFY(form.isVisible());
        QCOMPARE(form.Label1->text(), QString());
        QCOMPARE(displayColor(form, QPalette::Window), QColor(Qt::red));
        QCOMPARE(displayColor(form, QPalette::WindowText), QColor(Qt::green));
        QCOMPARE(form.BackClr, QVariant(255));
        QCOMPARE(form.ForeClr, QVariant(65280));
        QVERIFY(form.Timer1->isEnabled());
        // Both the form's own Timer1 and the runtime's shared second pulse must already run once
        // start returns.
        QVERIFY(desk.runtime->secondPulse().isRunning());
        QCOMPARE(form.focusWidget(), form.Command1);
    }

    // Each row gives preferences content that start must refuse, and a phrase the single message
    // box must contain.
    void badPreferencesStopTheStart_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing file") << QByteArray() << "the file does not exist";
        QTest::newRow("one value") << QByteArray("255\r\n") << "the second value is missing";
        QTest::newRow("not a number") << QByteArray("abc,1\r\n") << "\"abc\" is not a whole number";
    }

    void badPreferencesStopTheStart()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        Desk desk(content);
        // A refused start leaves no form loaded and shows exactly one box, whose prompt names the
        // preferences path as well as the reason.
        QVERIFY(!desk.runtime->start<Form1>());
        QCOMPARE(desk.runtime->loadedCount(), 0);
        QCOMPARE(desk.platform.boxes.size(), 1);
        const QString message = desk.platform.boxes[0].prompt;
        QVERIFY2(message.contains(desk.preferencesPath()) && message.contains(reason), qPrintable(message));
    }

    void firstTickOneSecondAfterStart()
    {
        Desk desk;
        // The clock starts at 15:45:06.400. After wakeWhenDue the clock must read exactly one
        // second later, 15:45:07.400, and the label shows it without milliseconds.
        desk.platform.clock.setTime(QTime(15, 45, 6, 400));
        auto& form = desk.runtime->show<Form1>();
        SecondPulse& pulse = desk.runtime->secondPulse();
        // The display stays empty until the first tick.
        QCOMPARE(form.Label1->text(), QString());
        wakeWhenDue(desk.platform, pulse);
        QCOMPARE(desk.platform.clock.time(), QTime(15, 45, 7, 400));
        QCOMPARE(form.Label1->text(), QStringLiteral("15:45:07"));
    }

    void ticksShowTheTimeInTimeMode()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form1>();
        desk.platform.clock.setTime(QTime(15, 45, 7));
        // Timer1_Timer is called directly instead of waiting. Each call rewrites the label from
        // the clock as it is at that moment.
        form.Timer1_Timer();
        QCOMPARE(form.Label1->text(), QStringLiteral("15:45:07"));
        desk.platform.clock.setTime(QTime(15, 45, 8));
        form.Timer1_Timer();
        QCOMPARE(form.Label1->text(), QStringLiteral("15:45:08"));
    }

    void twelveHourLocaleShowsTheMarker()
    {
        // Time text follows the locale, so under US English 15:45:07 must end in PM.
        Desk desk(Desk::designColors, QLocale(QLocale::English, QLocale::UnitedStates));
        auto& form = desk.runtime->show<Form1>();
        desk.platform.clock.setTime(QTime(15, 45, 7));
        form.Timer1_Timer();
        QVERIFY2(form.Label1->text().endsWith(QStringLiteral("PM")), qPrintable(form.Label1->text()));
    }

    void modeButtonSwitchesTimeAndDate()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form1>();
        // Command3's caption names the mode a click switches to, so it reads Date while the
        // display is in time mode.
        desk.platform.clock = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59));
        QCOMPARE(form.Command3->text(), QStringLiteral("Date"));

        // The click shows the date at once, day first: 31/12/2026.
        QTest::mouseClick(form.Command3, Qt::LeftButton);
        QCOMPARE(form.Command3->text(), QStringLiteral("Time"));
        QCOMPARE(form.Label1->text(), QStringLiteral("31/12/2026"));

        // Date mode leaves the display alone, also across midnight.
        desk.platform.clock = QDateTime(QDate(2027, 1, 1), QTime(0, 0, 1));
        form.Timer1_Timer();
        QCOMPARE(form.Label1->text(), QStringLiteral("31/12/2026"));

        // Switching back shows the time at once, read from the clock as it now is, without waiting
        // for a tick.
        QTest::mouseClick(form.Command3, Qt::LeftButton);
        QCOMPARE(form.Command3->text(), QStringLiteral("Date"));
        QCOMPARE(form.Label1->text(), QStringLiteral("00:00:01"));

        // A second switch reads the date anew, so it shows the new day rather than the one shown
        // earlier.
        QTest::mouseClick(form.Command3, Qt::LeftButton);
        QCOMPARE(form.Label1->text(), QStringLiteral("01/01/2027"));
    }

    // Only a right button over Label1 or over the bare window opens the menu. Other buttons, and a
    // right press on Command2, count no pop-up.
    void onlyTheRightButtonOverDisplayOrWindowOpensTheMenu_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("popups");
        QTest::newRow("display, right") << "display" << Qt::RightButton << 1;
        QTest::newRow("window, right") << "window" << Qt::RightButton << 1;
        QTest::newRow("display, left") << "display" << Qt::LeftButton << 0;
        QTest::newRow("window, middle") << "window" << Qt::MiddleButton << 0;
        QTest::newRow("button, right") << "button" << Qt::RightButton << 0;
    }

    void onlyTheRightButtonOverDisplayOrWindowOpensTheMenu()
    {
        QFETCH(QString, target);
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, popups);
        Desk desk;
        auto& form = desk.runtime->show<Form1>();
        if (target == QLatin1String("display"))
            QTest::mousePress(form.Label1, button);
        else if (target == QLatin1String("button"))
            QTest::mousePress(form.Command2, button);
        else
            QTest::mousePress(&form, button, {}, QPoint(2, 2));
        // popups counts each time the menu was asked to open on the platform.
        QCOMPARE(desk.platform.popups, popups);
    }

    void menuHoldsTheThreeCommands()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form1>();
        QStringList captions;
        for (const QAction* item : form.mnuPopUp->actions())
            captions.append(item->text());
        // The captions are compared in order, with their & mnemonic markers.
        QCOMPARE(captions, (QStringList{"T&esvor", "&Help", "&About"}));
    }

    void menuCommandsShowOneWindowEach()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form1>();
        // onPopup runs when the menu would open and chooses the Tesvor item, so the right-click
        // path is checked before the direct trigger path.
        desk.platform.onPopup = [&form](QMenu&) { form.mnuTesvorItem->trigger(); };
        QTest::mousePress(form.Label1, Qt::RightButton);
        Form2* reminder = desk.runtime->find<Form2>();
        QVERIFY(reminder && reminder->isVisible());
        reminder->hide();
        form.mnuTesvorItem->trigger();
        // Triggering again reuses the hidden Form2 rather than making a second one, and shows it
        // again.
        QCOMPARE(desk.runtime->find<Form2>(), reminder);
        QVERIFY(reminder->isVisible());

        form.mnuHelpItem->trigger();
        form.mnuAboutItem->trigger();
        Form3* help = desk.runtime->find<Form3>();
        frmAbout* about = desk.runtime->find<frmAbout>();
        QVERIFY(help && help->isVisible() && about && about->isVisible());
        form.mnuHelpItem->trigger();
        form.mnuAboutItem->trigger();
        QCOMPARE(desk.runtime->find<Form3>(), help);
        QCOMPARE(desk.runtime->find<frmAbout>(), about);
        // Four loaded forms means Form1 plus exactly one each of Form2, Form3 and frmAbout,
        // however often the commands ran.
        QCOMPARE(desk.runtime->loadedCount(), 4);
    }
};

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
