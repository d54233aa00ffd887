/*
 * Tests the Help and About windows as a Desk's runtime shows them: their titles, sizes, texts,
 * colours and focus rules. It also checks that the help text keeps its runs of blanks and that a
 * closed window is rebuilt afresh at its designed place. Finally, either window left open keeps
 * the runtime from reporting that its last window has gone.
 */
#include "clock/form1.h"
#include "info/form3.h"
#include "info/frmabout.h"
#include "info/helptext.h"
#include "tests/support/desk.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>

class TestInfo : public QObject {
    Q_OBJECT

private slots:
    void helpWindowFromItsDesign()
    {
        Desk desk;
        auto& help = desk.runtime->show<Form3>();
        QCOMPARE(help.windowTitle(), QStringLiteral(" Help "));
        QCOMPARE(help.size(), QSize(327, 207));
        QCOMPARE(help.windowType(), Qt::Window);
        QCOMPARE(help.Label2->text(), QStringLiteral("TesvorClock   v 1.0 "));
        QVERIFY(help.Label3->text().contains(HelpText::contactAddress));
        QVERIFY(!help.Label1->isEnabled());
        QVERIFY(help.Label1->wordWrap());
        // The help window takes the application's tooltip background, and Label3 draws its text in
        // the highlight colour.
        QCOMPARE(help.palette().color(QPalette::Window),
                 QApplication::palette().color(QPalette::ToolTipBase));
        QCOMPARE(help.Label3->palette().color(QPalette::WindowText),
                 QApplication::palette().color(QPalette::Highlight));
        // Disabled, the text is drawn greyed, never in its dark green.
        QVERIFY(help.Label1->palette().color(QPalette::Disabled, QPalette::WindowText) != QColor(0, 0x80, 0));
        // No control of the help window takes focus.
        for (const QWidget* control : help.findChildren<QWidget*>())
            QCOMPARE(control->focusPolicy(), Qt::NoFocus);
    }

    void helpTextKeepsItsBlanks()
    {
        const QString text = HelpText::helpText();
        // The first paragraph is 308 characters and is followed by exactly 18 blanks, so character
        // 326 is the first one after the gap.
        const QString first = text.left(308);
        QVERIFY(first.startsWith(QStringLiteral("Electronic Date/Time Clock")));
        QVERIFY(first.endsWith(QStringLiteral("(even if you quit the program !!)")));
        QVERIFY(first.contains(QStringLiteral("screen).  After")));
        QVERIFY(first.contains(QStringLiteral("message) , you")));
        QCOMPARE(text.mid(308, 19), QString(18, u' ') + text.at(326));
        QVERIFY(text.at(326) != u' ');
        const qsizetype secondGap = text.indexOf(QString(17, u' '), 327);
        // The second gap of 17 blanks starts 183 characters after the first gap ends: 308 + 18 +
        // 183 = 509.
        QCOMPARE(secondGap, 308 + 18 + 183);
        QVERIFY(text.at(secondGap + 17) != u' ');
        QCOMPARE(text.size(), 616);
        // The text ends in a single blank after a full stop or an exclamation mark.
        QVERIFY(text.endsWith(QStringLiteral(". ")) || text.endsWith(QStringLiteral("! ")));
        QVERIFY(!text.endsWith(QStringLiteral("  ")));
        QVERIFY(!text.contains(u'\n'));
    }

    void aboutWindowFromItsDesign()
    {
        Desk desk;
        auto& about = desk.runtime->show<frmAbout>();
        QCOMPARE(about.windowTitle(), QStringLiteral(" About TesvorClock ..."));
        QCOMPARE(about.geometry(), QRect(156, 129, 181, 65));
        QCOMPARE(about.windowType(), Qt::Window);
        QCOMPARE(about.lblTitle->text(), QStringLiteral("TesvorClock"));
        QCOMPARE(about.lblVersion->text(), QStringLiteral("Version 1.0"));
        QCOMPARE(about.picIcon->geometry(), QRect(16, 8, 36, 36));
        // The icon is the only control that may take focus, and it holds focus when the window
        // opens.
        QCOMPARE(about.focusWidget(), about.picIcon);
        for (const QWidget* control : about.findChildren<QWidget*>()) {
            if (control != about.picIcon)
                QCOMPARE(control->focusPolicy(), Qt::NoFocus);
        }
    }

    void aboutWindowReopensAtItsPlace()
    {
        Desk desk;
        auto& about = desk.runtime->show<frmAbout>();
        about.move(400, 300);
        about.close();
        // Moved and then closed, the window comes back at its designed 156,129 and not where it
        // was left.
        Desk::settle();
        QCOMPARE(desk.runtime->show<frmAbout>().geometry().topLeft(), QPoint(156, 129));
    }

    void closedWindowIsBuiltAfresh()
    {
        Desk desk;
        auto& help = desk.runtime->show<Form3>();
        const QPointer<Form3> first(&help);
        help.close();
        Desk::settle();
        // The closed window was deleted once events settled, so the next show builds a new one.
        QVERIFY(first.isNull());
        QVERIFY(desk.runtime->show<Form3>().isVisible());
    }

    void anInformationWindowKeepsTheProgramAlive_data()
    {
        QTest::addColumn<bool>("about");
        QTest::newRow("Help") << false;
        QTest::newRow("About") << true;
    }

    void anInformationWindowKeepsTheProgramAlive()
    {
        QFETCH(bool, about);
        Desk desk;
        QSignalSpy end(desk.runtime.get(), &Runtime::lastWindowUnloaded);
        QVERIFY(desk.runtime->start<Form1>());
        QWidget& info = about ? static_cast<QWidget&>(desk.runtime->show<frmAbout>())
                              : static_cast<QWidget&>(desk.runtime->show<Form3>());
        // Closing the clock window while an information window is open must not emit
        // lastWindowUnloaded; closing that window then emits it once.
        desk.runtime->find<Form1>()->close();
        QCOMPARE(end.count(), 0);
        info.close();
        QCOMPARE(end.count(), 1);
    }
};

QTEST_MAIN(TestInfo)
#include "tst_info.moc"
