/*
 * Tests how the four windows appear to a screen reader through QAccessible interfaces: roles and
 * names of windows and controls, tab order, announcements made as Notification widgets, keyboard
 * ways to click buttons and open Form1's menu, and the reuse of minimised windows. addWindowRows
 * and showWindow let one data-driven test cover Form1, Form2, Form3 and frmAbout by their
 * windowName. armingSaysOnceWhatWasArmed switches on the platform accessibility bridge and
 * installs an update handler to hear events, then restores both.
 */
#include "clock/form1.h"
#include "desktop/accessibility.h"
#include "info/form3.h"
#include "info/frmabout.h"
#include "reminder/form2.h"
#include "runtime/wrappingtextedit.h"
#include "tests/support/desk.h"

#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// Maps a window name to the matching show call; any other name, Form1's included, shows Form1.
Form& showWindow(Desk& desk, const QString& name)
{
    if (name == QLatin1String(Form2::windowName))
        return desk.runtime->show<Form2>();
    if (name == QLatin1String(Form3::windowName))
        return desk.runtime->show<Form3>();
    if (name == QLatin1String(frmAbout::windowName))
        return desk.runtime->show<frmAbout>();
    return desk.runtime->show<Form1>();
}

// One row per window, named by its windowName.
void addWindowRows()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {Form1::windowName, Form2::windowName, Form3::windowName, frmAbout::windowName})
        QTest::newRow(name) << QString::fromLatin1(name);
}

QString accessibleName(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// Every control under the interface that a screen reader lands on, with
// the faults it would find there.
void collectFaults(QAccessibleInterface& parent, QStringList& faults)
{
    // Walks the interface tree depth first. A control is at fault if it is hidden yet focusable,
    // or shown with a blank name, unless its role is Client. what joins class, object name and
    // accessible name so the output identifies it.
    for (int i = 0; i < parent.childCount(); ++i) {
        QAccessibleInterface* child = parent.child(i);
        const QAccessible::State state = child->state();
        const QString what = child->object()->metaObject()->className() + QLatin1Char(' ')
                             + child->object()->objectName() + QLatin1Char(' ')
                             + child->text(QAccessible::Name);
        if (state.invisible && state.focusable)
            faults.append(QStringLiteral("hidden but focusable: ") + what);
        // A viewport is a plain part of its control and has nothing to say.
        if (!state.invisible && child->role() != QAccessible::Client
            && child->text(QAccessible::Name).trimmed().isEmpty())
            faults.append(QStringLiteral("no name: ") + what);
        collectFaults(*child, faults);
    }
}

void sendMenuKey(QWidget* focused)
{
    // The Keyboard reason and the widget's top-left corner, in global coordinates, form the event
    // that a Menu key press sends.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), focused->mapToGlobal(QPoint()));
    QApplication::sendEvent(focused, &event);
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void everyWindowIsAFrameNamedByItsTitle_data() { addWindowRows(); }

    // Windows that only show texts are read whole as they open, as dialogs.
    void everyWindowIsAFrameNamedByItsTitle()
    {
        QFETCH(QString, name);
        Desk desk;
        Form& window = showWindow(desk, name);
        QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(&window);
        const bool onlyTexts =
            name == QLatin1String(Form3::windowName) || name == QLatin1String(frmAbout::windowName);
        // Form3 and frmAbout must be dialogs; Form1 and Form2 must be plain windows. All must be
        // named by their titles.
        QCOMPARE(frame->role(), onlyTexts ? QAccessible::Dialog : QAccessible::Window);
        QCOMPARE(frame->text(QAccessible::Name), window.windowTitle());
    }

    void everyShownControlHasANameAndNoHiddenOneTakesTheFocus_data() { addWindowRows(); }

    void everyShownControlHasANameAndNoHiddenOneTakesTheFocus()
    {
        QFETCH(QString, name);
        Desk desk;
        Form& window = showWindow(desk, name);
        QStringList faults;
        collectFaults(*QAccessible::queryAccessibleInterface(&window), faults);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void textBoxesAreNamedByTheLabelsBesideThem()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form2>();
        // Each text box takes its accessible name from the label beside it.
        QCOMPARE(accessibleName(form.Text1), form.Label2->text());
        QCOMPARE(accessibleName(form.Text2), form.Label3->text());
    }

    void pictureButtonsKeepTheirTooltips()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form2>();
        for (QPushButton* button : {form.Command1, form.Command2, form.Command3}) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
            QCOMPARE(face->role(), QAccessible::Button);
            // Each button's accessible description must equal its tooltip.
            QCOMPARE(face->text(QAccessible::Description), button->toolTip());
        }
    }

    void displaySaysWhetherItShowsTheTimeOrTheDate()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form1>();
        desk.platform.clock = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59));
        // Before any tick the name gives only the mode. After it the name is the mode, a colon and
        // the content. Command3_Click changes both at once.
        QCOMPARE(accessibleName(form.Label1), QStringLiteral("Time"));
        form.Timer1_Timer();
        QCOMPARE(accessibleName(form.Label1), QStringLiteral("Time: 23:59:59"));
        form.Command3_Click();
        QCOMPARE(accessibleName(form.Label1), QStringLiteral("Date: 31/12/2026"));
        form.Command3_Click();
        QCOMPARE(accessibleName(form.Label1), QStringLiteral("Time: 23:59:59"));
    }

    // Tab reaches the display after the three buttons, and a screen reader
    // reads it there as the display, its name as it changes.
    void displayIsReachedLastByTab()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form1>();
        form.activateWindow();
        QCOMPARE(form.focusWidget(), form.Command1);
        QList<QWidget*> order{form.Command1};
        // Collects the Tab-focusable widgets once round the focus chain, starting at Command1.
        for (QWidget* next = form.Command1->nextInFocusChain(); next != form.Command1;
             next = next->nextInFocusChain()) {
            if (next->focusPolicy() & Qt::TabFocus)
                order.append(next);
        }
        QCOMPARE(order.size(), 4);
        QCOMPARE(order.mid(0, 3), (QList<QWidget*>{form.Command1, form.Command2, form.Command3}));
        // The fourth stop is a child of Label1, since Label1 itself takes no focus. It reads as
        // static text named like Label1.
        QWidget* display = order[3];
        QCOMPARE(display->parentWidget(), form.Label1);
        QVERIFY(form.Label1->focusPolicy() == Qt::NoFocus);
        form.Timer1_Timer();
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(display);
        QCOMPARE(read->role(), QAccessible::StaticText);
        QCOMPARE(read->text(QAccessible::Name), accessibleName(form.Label1));
    }

    // The focus stays on the mode button: the new content is said once,
    // as a notification that shows nothing.
    void modeButtonAnnouncesTheNewContent()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form1>();
        desk.platform.clock = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59));
        // Names of visible children that have the Notification role. A tick announces nothing;
        // each mode switch leaves one notification with the new content.
        const auto notifications = [&form] {
            QStringList said;
            for (QWidget* child : form.findChildren<QWidget*>()) {
                QAccessibleInterface* face = QAccessible::queryAccessibleInterface(child);
                if (face && face->role() == QAccessible::Notification && child->isVisible())
                    said.append(face->text(QAccessible::Name));
            }
            return said;
        };
        form.Timer1_Timer();
        QCOMPARE(notifications(), QStringList());
        form.Command3_Click();
        QCOMPARE(notifications(), QStringList{QStringLiteral("Date: 31/12/2026")});
        form.Command3_Click();
        QCOMPARE(notifications(), QStringList{QStringLiteral("Time: 23:59:59")});
    }

    void enterClicksTheFocusedButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
        // Keypad Enter carries KeypadModifier, as it does when it comes from the keypad.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }

    void enterClicksTheFocusedButton()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        Desk desk;
        auto& clock = desk.runtime->show<Form1>();
        QTest::keyClick(clock.Command1, Qt::Key(key), modifiers);
        // Enter on Command1 must lead to exactly one colour request on the platform.
        QCOMPARE(desk.platform.colorRequests.size(), 1);
        clock.Command3->setFocus();
        QTest::keyClick(clock.Command3, Qt::Key(key), modifiers);
        QCOMPARE(clock.Command3->text(), Form1::dateModeCaption);

        auto& reminder = desk.runtime->show<Form2>();
        QTest::keyClicks(reminder.Text1, QStringLiteral("7:30"));
        reminder.Command1->setFocus();
        // With a time typed, Enter on Command1 arms Form2: Timer1 runs and the window hides.
        QTest::keyClick(reminder.Command1, Qt::Key(key), modifiers);
        QVERIFY(reminder.isHidden());
        QVERIFY(reminder.Timer1->isEnabled());
    }

    void enterInATextBoxClicksNothing()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form2>();
        QTest::keyClicks(form.Text1, QStringLiteral("07:30"));
        QTest::keyClick(form.Text1, Qt::Key_Return);
        QTest::keyClicks(form.Text2, QStringLiteral("one"));
        QTest::keyClick(form.Text2, Qt::Key_Return);
        QTest::keyClicks(form.Text2, QStringLiteral("two"));
        QCOMPARE(form.Text2->toPlainText(), QStringLiteral("one\ntwo"));
        QVERIFY(form.isVisible());
        QVERIFY(!form.Timer1->isEnabled());
        QVERIFY(desk.platform.boxes.isEmpty());
        // No button is default or autoDefault, so none takes Return from a text box on the
        // window's behalf. The Return goes into Text2 as a line break instead.
        for (const QPushButton* button : form.findChildren<QPushButton*>())
            QVERIFY(!button->isDefault() && !button->autoDefault());
    }

    void keyboardOpensTheMenuAtTheDisplay_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("popups");
        // Only the Menu key and Shift+F10 open the menu; F10 alone and Ctrl+Shift+F10 do not.
        QTest::newRow("Menu key") << "Menu" << 1;
        QTest::newRow("Shift+F10") << "Shift+F10" << 1;
        QTest::newRow("F10") << "F10" << 0;
        QTest::newRow("Ctrl+Shift+F10") << "Ctrl+Shift+F10" << 0;
    }

    void keyboardOpensTheMenuAtTheDisplay()
    {
        QFETCH(QString, keys);
        QFETCH(int, popups);
        Desk desk;
        auto& form = desk.runtime->show<Form1>();
        QAction* highlighted = nullptr;
        // Checks that the opened menu is mnuPopUp, records its active item, and triggers Tesvor,
        // so Form2 loads only when the menu opened.
        desk.platform.onPopup = [&](QMenu& menu) {
            QCOMPARE(&menu, form.mnuPopUp);
            highlighted = menu.activeAction();
            form.mnuTesvorItem->trigger();
        };
        if (keys == QLatin1String("Menu")) {
            sendMenuKey(form.Command1);
        } else {
            const QKeySequence sequence(keys);
            QTest::keyClick(form.Command1, sequence[0].key(), sequence[0].keyboardModifiers());
        }
        QCOMPARE(desk.platform.popups, popups);
        QCOMPARE(desk.runtime->isLoaded(QLatin1String(Form2::windowName)), popups == 1);
        if (popups == 1) {
            // A menu opened from the keyboard appears at Label1's bottom-left corner, in global
            // coordinates.
            QCOMPARE(desk.platform.popupPosition, form.Label1->mapToGlobal(form.Label1->rect().bottomLeft()));
            // Highlighted, so that a screen reader says it.
            QCOMPARE(highlighted, form.mnuTesvorItem);
        }
    }

    // While open, the menu is among the application's children, where it
    // says its parent is, so that a screen reader can place its items.
    void openMenuIsAChildOfTheApplication()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form1>();
        QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
        const int closed = application->childCount();
        form.mnuPopUp->popup(form.Label1->mapToGlobal(QPoint()));
        // While the menu is open there is exactly one more child: the menu, last, whose parent is
        // the application and whose index agrees. Closing it restores the count.
        QCOMPARE(application->childCount(), closed + 1);
        QAccessibleInterface* menu = application->child(closed);
        QCOMPARE(menu->object(), form.mnuPopUp);
        QCOMPARE(menu->parent()->object(), qApp);
        QCOMPARE(application->indexOfChild(menu), closed);
        form.mnuPopUp->close();
        QCOMPARE(application->childCount(), closed);
    }

    void rightClickStillOpensTheMenuAtThePointerOnly()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form1>();
        // The context menu event that follows a right-click on a button.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                form.Command2->mapToGlobal(QPoint(2, 2)));
        // A context menu event on a button opens nothing. A right press on the display opens the
        // menu with no fixed position, so it appears at the pointer.
        QApplication::sendEvent(form.Command2, &event);
        QCOMPARE(desk.platform.popups, 0);
        QTest::mousePress(form.Label1, Qt::RightButton);
        QCOMPARE(desk.platform.popups, 1);
        QCOMPARE(desk.platform.popupPosition, std::nullopt);
    }

    void menuCommandsBringBackAMinimisedWindow_data() { addWindowRows(); }

    void menuCommandsBringBackAMinimisedWindow()
    {
        QFETCH(QString, name);
        Desk desk;
        Form& window = showWindow(desk, name);
        window.setWindowState(Qt::WindowMinimized);
        // Showing the window again returns the same object and brings it back from the minimised
        // state.
        QCOMPARE(&showWindow(desk, name), &window);
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
    }

    // The focus sits on the About window's picture as it opens: its name
    // carries the title and the version, which a screen reader reads then.
    void aboutSaysItsTitleAndVersionOnOpening()
    {
        Desk desk;
        auto& about = desk.runtime->show<frmAbout>();
        QCOMPARE(about.focusWidget(), about.picIcon);
        QCOMPARE(accessibleName(about.picIcon), QStringLiteral("TesvorClock, Version 1.0, clock picture"));
        QCOMPARE(about.lblTitle->text(), QStringLiteral("TesvorClock"));
        QCOMPARE(about.lblVersion->text(), QStringLiteral("Version 1.0"));
    }

    // The hidden window tells a screen reader, once, what was armed; nothing
    // shows, and showing the window again says nothing more.
    void armingSaysOnceWhatWasArmed()
    {
        Desk desk;
        // Static because an UpdateHandler is a plain function pointer, so the lambda below cannot
        // capture. Cleared because the static outlives each run.
        static QStringList said;
        said.clear();
        // Events reach a screen reader only while one listens.
        QPlatformAccessibility* bridge = QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(bridge);
        bridge->setActive(true);
        // Only ObjectShow events of Notification interfaces are kept. The earlier handler is kept
        // so it can be put back at the end.
        const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            QAccessibleInterface* face = event->accessibleInterface();
            if (event->type() == QAccessible::ObjectShow && face && face->role() == QAccessible::Notification)
                said.append(face->text(QAccessible::Name));
        });
        auto& clock = desk.runtime->show<Form1>();
        auto& form = desk.runtime->show<Form2>();
        QTest::keyClicks(form.Text1, QStringLiteral("7:30"));
        form.Command1_Click();
        QVERIFY(form.isHidden());
        auto* announcer = form.findChild<Accessibility::Announcer*>();
        QVERIFY(announcer);
        // Said once the focus has moved on, or at the latest after a moment.
        QTRY_VERIFY(announcer->findChildren<QObject*>().isEmpty());
        // The expected time text comes from the runtime's own short-time formatting of 7:30.
        const QString expected = QStringLiteral("Reminder set for %1.")
                                     .arg(desk.runtime->timeTexts().shortTime(QTime(7, 30)));
        QCOMPARE(said, QStringList{expected});
        // Showing Form2 again neither shows the announcer nor adds another announcement.
        clock.mnuTesvorItem->trigger();
        QVERIFY(form.isVisible());
        QVERIFY(!announcer->isVisible());
        QCOMPARE(said, QStringList{expected});
        QAccessible::installUpdateHandler(before);
        bridge->setActive(false);
    }

    void minimisedArmedReminderComesBackArmed()
    {
        Desk desk;
        auto& clock = desk.runtime->show<Form1>();
        auto& form = desk.runtime->show<Form2>();
        QTest::keyClicks(form.Text1, QStringLiteral("7:30"));
        form.Text2->setPlainText(QStringLiteral("Call back"));
        form.setWindowState(Qt::WindowMinimized);
        // Minimising and then showing Form2 from the menu happens once before and once after
        // arming. Both times the same window returns, with its time, its text and the armed timer
        // kept.
        clock.mnuTesvorItem->trigger();
        QVERIFY(!form.isMinimized());
        form.Command1_Click();
        form.setWindowState(Qt::WindowMinimized);
        clock.mnuTesvorItem->trigger();
        QCOMPARE(desk.runtime->find<Form2>(), &form);
        QVERIFY(form.isVisible() && !form.isMinimized());
        QCOMPARE(form.Text1->text(), QStringLiteral("07:30"));
        QCOMPARE(form.Text2->toPlainText(), QStringLiteral("Call back"));
        QVERIFY(form.Timer1->isEnabled());
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
