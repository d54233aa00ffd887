/*
 * Checks QtPlatform against the real system. now gives the local time with its offset and follows
 * a change of TZ. The wall-clock alarm rings no earlier than its moment, rings at once for a past
 * moment and stays silent once cancelled, and when the kernel refuses it falls back to a plain
 * timer with one line on standard error. Message boxes ignore the keys of their first second when
 * they arrive unasked, give every object a name, show the prompt as plain text in front, and fit
 * the screen. chooseColor returns the choice or nothing and shows a help button only when asked.
 * messageBox and chooseColor block in their own modal loop, so each check is queued before the
 * call and runs inside that loop.
 */
#include "runtime/qtplatform.h"

#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <functional>

#include <unistd.h>

namespace {

// The kernel refusing to set the wall-clock timer.
int refuseToSetTheTimer(int, int, const itimerspec*, itimerspec*)
{
    errno = EINVAL;
    return -1;
}

// What the process writes to standard error while this lives.
class CapturedStandardError {
public:
    // Flushing first sends earlier buffered output to the real stream; then a copy of descriptor 2
    // is kept and descriptor 2 is pointed at the temporary file, so both stdio and raw writes land
    // there.
    CapturedStandardError()
    {
        if (!file.open())
            qFatal("cannot make a file for standard error");
        std::fflush(stderr);
        saved = ::dup(STDERR_FILENO);
        ::dup2(file.handle(), STDERR_FILENO);
    }
    // Flushing before restoring keeps buffered text in the file rather than on the restored
    // stream.
    ~CapturedStandardError()
    {
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
    // A copy would restore and close the saved descriptor a second time.
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

    // Everything captured so far, with stdio buffers flushed first so that nothing still waiting
    // is missed.
    QByteArray text()
    {
        std::fflush(stderr);
        file.seek(0);
        return file.readAll();
    }

private:
    QTemporaryFile file;
    // -1 until the constructor duplicates descriptor 2.
    int saved = -1;
};

// Runs the check on the modal window once it is up, then lets the test go
// on: a check that fails half-way leaves the window open, so it is closed.
void whenModal(std::function<void(QWidget&)> check)
{
    // A zero-time shot fires once an event loop runs, which is the modal loop of the blocking call
    // that follows; QPointer turns null if the check closes and deletes the window.
    QTimer::singleShot(0, [check = std::move(check)] {
        const QPointer<QWidget> modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        check(*modal);
        // Closing the window ends the blocking call, so a test whose check returned early still
        // goes on.
        if (modal && modal->isVisible())
            modal->close();
    });
}

QString numberedLines(int count, const QString& text)
{
    QStringList lines;
    for (int line = 1; line <= count; ++line)
        lines << QStringLiteral("%1 %2").arg(text).arg(line);
    return lines.join(u'\n');
}

// The widget's rectangle is mapped to global coordinates before it is compared with the screen
// area.
bool liesInside(const QRect& area, const QWidget& widget)
{
    return area.contains(QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()));
}

} // namespace

class TestQtPlatform : public QObject {
    Q_OBJECT

private slots:
    // One reading of the local time, with its offset from UTC: the moment
    // it stands for is the system's.
    void nowIsTheLocalTimeWithItsOffset()
    {
        QtPlatform platform;
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const QDateTime now = platform.now();
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        // The moment must fall between two system readings taken around the call.
        QVERIFY(before <= now.toMSecsSinceEpoch() && now.toMSecsSinceEpoch() <= after);
        // Building the local time from the same instant shows that now's date, time and offset
        // agree with the system's local zone.
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(now.toMSecsSinceEpoch());
        QCOMPARE(now.date(), local.date());
        QCOMPARE(now.time(), local.time());
        QCOMPARE(now.offsetFromUtc(), local.offsetFromUtc());
    }

    void nowFollowsAChangedTimeZone()
    {
        QtPlatform platform;
        const QByteArray saved = qgetenv("TZ");
        // Both zones are off by half an hour, which whole-hour handling would get wrong; Kolkata
        // is 5 * 3600 + 1800 = 19800 seconds ahead.
        qputenv("TZ", "Asia/Kolkata");
        const int kolkata = platform.now().offsetFromUtc();
        qputenv("TZ", "America/St_Johns");
        const int stJohns = platform.now().offsetFromUtc();
        // TZ is restored before the comparisons, so a failing compare does not leave it changed
        // for later tests.
        saved.isNull() ? qunsetenv("TZ") : qputenv("TZ", saved);
        QCOMPARE(kolkata, 5 * 3600 + 1800);
        // St John's is three and a half hours behind, or two and a half during daylight saving.
        QVERIFY(stJohns == -3 * 3600 - 1800 || stJohns == -2 * 3600 - 1800);
    }

    // The kernel's wall-clock timer: never before its moment, at once for a
    // moment past, and silent once cancelled.
    void alarmRingsAtItsMomentAndNotBefore_data()
    {
        QTest::addColumn<int>("ahead");
        // A moment 150 ms ahead must wait for its time; a moment five seconds past must ring at
        // once.
        QTest::newRow("ahead") << 150;
        QTest::newRow("past") << -5000;
    }

    void alarmRingsAtItsMomentAndNotBefore()
    {
        QFETCH(int, ahead);
        QtPlatform platform;
        QSignalSpy rang(&platform.alarm(), &WallClockAlarm::rang);
        const qint64 moment = QDateTime::currentMSecsSinceEpoch() + ahead;
        platform.alarm().setFor(moment);
        // One ring is expected within ten seconds, not before the moment, and only once.
        QVERIFY(rang.wait(10000));
        QVERIFY(QDateTime::currentMSecsSinceEpoch() >= moment);
        QCOMPARE(rang.count(), 1);
    }

    void cancelledAlarmStaysSilent()
    {
        QtPlatform platform;
        QSignalSpy rang(&platform.alarm(), &WallClockAlarm::rang);
        platform.alarm().setFor(QDateTime::currentMSecsSinceEpoch() + 50);
        platform.alarm().cancel();
        // 500 ms is well past the 50 ms moment, so a ring missed by cancel would be caught.
        QVERIFY(!rang.wait(500));
    }

    // Rings twice at its moments, stays silent once cancelled, and says
    // once why it runs on a plain timer.
    void alarmFallsBackToAPlainTimerWhenTheKernelRefuses()
    {
        CapturedStandardError standardError;
        // The injected setter makes every attempt to set the kernel timer fail, which forces the
        // fallback path.
        TimerFdAlarm alarm(refuseToSetTheTimer);
        QSignalSpy rang(&alarm, &WallClockAlarm::rang);
        // Two rounds show that the fallback timer can be set again after it has rung.
        for (int ring = 1; ring <= 2; ++ring) {
            const qint64 moment = QDateTime::currentMSecsSinceEpoch() + 150;
            alarm.setFor(moment);
            QVERIFY(rang.wait(10000));
            QVERIFY(QDateTime::currentMSecsSinceEpoch() >= moment);
            QCOMPARE(rang.count(), ring);
        }
        alarm.setFor(QDateTime::currentMSecsSinceEpoch() + 50);
        alarm.cancel();
        QVERIFY(!rang.wait(500));
        const QByteArray said = standardError.text();
        // Across two settings and a cancel, the reason for the fallback is written exactly once.
        QCOMPARE(said.count("tesvorclock: the wall-clock timer cannot be set (Invalid argument); the clock "
                            "goes on with a plain timer\n"),
                 1);
    }

    // A reminder's box may come while the user types elsewhere: the keys of
    // its first second do not dismiss it, later keys and the mouse do.
    void unaskedBoxIgnoresTheKeysOfItsFirstSecond_data()
    {
        QTest::addColumn<BoxArrival>("arrival");
        QTest::addColumn<bool>("byMouse");
        QTest::addColumn<bool>("closedAtOnce");
        QTest::newRow("unasked, keys") << BoxArrival::Unasked << false << false;
        QTest::newRow("unasked, mouse") << BoxArrival::Unasked << true << true;
        QTest::newRow("asked, keys") << BoxArrival::Asked << false << true;
    }

    void unaskedBoxIgnoresTheKeysOfItsFirstSecond()
    {
        QFETCH(BoxArrival, arrival);
        QFETCH(bool, byMouse);
        QFETCH(bool, closedAtOnce);
        QtPlatform platform;
        QElapsedTimer shown;
        bool closedByTheFirstKeys = false;
        QTimer keys;
        // This runs inside messageBox's loop; the elapsed timer starts when the box is first seen.
        QTimer::singleShot(0, [&] {
            shown.start();
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            const QPointer<QWidget> watched(box);
            if (byMouse) {
                QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
            } else {
                // Each of these keys would dismiss a box if it were accepted; they go to the
                // focused widget, or to the box when nothing has focus.
                for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape})
                    QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key);
            }
            // The box counts as closed when it has been deleted or hidden.
            closedByTheFirstKeys = !watched || !watched->isVisible();
            // Then Enter now and again, as a user would, until the box goes.
            connect(&keys, &QTimer::timeout, [] {
                if (QWidget* open = QApplication::activeModalWidget())
                    QTest::keyClick(open->focusWidget() ? open->focusWidget() : open, Qt::Key_Return);
            });
            keys.start(50);
        });
        platform.messageBox(QStringLiteral("Stand up"), QStringLiteral("Reminder !!"), BoxIcon::None,
                            arrival);
        // Once messageBox has returned there is no box left, so the repeating keys stop.
        keys.stop();
        QCOMPARE(closedByTheFirstKeys, closedAtOnce);
        // A box that survived the first keys must have stayed open at least a second before a
        // later Return closed it.
        if (!closedAtOnce)
            QVERIFY(shown.elapsed() >= 1000);
    }

    // A screen reader finds a name on everything it lands on in a box, and
    // nothing between the message and its button.
    void everyObjectOfABoxHasAName_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<BoxIcon>("icon");
        QTest::newRow("message") << "Stand up" << BoxIcon::None;
        QTest::newRow("empty message") << QString() << BoxIcon::None;
        QTest::newRow("error") << "Cannot read /x/pref.ini: the file is empty." << BoxIcon::Critical;
        QTest::newRow("long message") << numberedLines(300, QStringLiteral("line")) << BoxIcon::None;
        QTest::newRow("long error") << numberedLines(300, QStringLiteral("line")) << BoxIcon::Critical;
    }

    void everyObjectOfABoxHasAName()
    {
        QFETCH(QString, prompt);
        QFETCH(BoxIcon, icon);
        QtPlatform platform;
        QStringList unnamed;
        QStringList namedRows;
        whenModal([&](QWidget& box) {
            // A breadth-first walk over the accessible tree, starting from the box.
            QList<QAccessibleInterface*> todo{QAccessible::queryAccessibleInterface(&box)};
            while (!todo.isEmpty()) {
                QAccessibleInterface* face = todo.takeFirst();
                for (int i = 0; i < face->childCount(); ++i)
                    todo.append(face->child(i));
                // Invisible objects are not checked themselves, but their children are still
                // queued.
                const bool shown = !face->state().invisible;
                const QString name = face->text(QAccessible::Name);
                // The row of buttons is nameless, as in any box: a screen
                // reader passes over it to the button.
                if (qobject_cast<QDialogButtonBox*>(face->object())) {
                    if (!name.isEmpty())
                        namedRows.append(name);
                    continue;
                }
                // A viewport is a plain part of its control and has nothing to say.
                if (shown && face->role() != QAccessible::Client && name.trimmed().isEmpty())
                    unnamed.append(QString::fromLatin1(face->object()->metaObject()->className()) + u' '
                                   + face->object()->objectName());
            }
        });
        platform.messageBox(prompt, QStringLiteral("Reminder !!"), icon, BoxArrival::Asked);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        QVERIFY2(namedRows.isEmpty(), qPrintable(namedRows.join(QStringLiteral(", "))));
    }

    void messageBoxShowsThePromptAsPlainTextInFront()
    {
        QtPlatform platform;
        // Markup and an image tag must show as plain characters, and the line break must be kept.
        const QString prompt = QStringLiteral("<b>x</b> <img src=\"y.png\">\nsecond line");
        QString shownText;
        Qt::TextFormat format = Qt::RichText;
        bool inFront = false;
        whenModal([&](QWidget& modal) {
            // A dynamic_cast on a reference throws if the modal window is not a QMessageBox.
            auto& box = dynamic_cast<QMessageBox&>(modal);
            shownText = box.text();
            format = box.textFormat();
            inFront = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            QCOMPARE(box.windowTitle(), QStringLiteral("Reminder !!"));
            QCOMPARE(box.icon(), QMessageBox::NoIcon);
            QCOMPARE(box.buttons().size(), 1);
            // Accepting ends the box's loop so that messageBox returns.
            box.accept();
        });
        platform.messageBox(prompt, QStringLiteral("Reminder !!"), BoxIcon::None, BoxArrival::Asked);
        QCOMPARE(shownText, prompt);
        QCOMPARE(format, Qt::PlainText);
        QVERIFY(inFront);
    }

    void everyBoxFitsTheScreen_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<BoxIcon>("icon");
        // true demands a scrolling text field, false forbids one, and an empty value accepts
        // either.
        QTest::addColumn<std::optional<bool>>("scrolls");
        QTest::newRow("short") << QStringLiteral("Wake up") << BoxIcon::None << std::optional(false);
        QTest::newRow("twenty lines")
            << numberedLines(20, QStringLiteral("line")) << BoxIcon::None << std::optional(false);
        QTest::newRow("300 lines") << numberedLines(300, QStringLiteral("line")) << BoxIcon::None
                                   << std::optional(true);
        QTest::newRow("one line of 20,000 characters")
            << QString(20000, u'x') << BoxIcon::None << std::optional(true);
        QTest::newRow("long words and blanks") << numberedLines(300, QString(150, u'y')).replace(u'\n', u' ')
                                               << BoxIcon::None << std::optional(true);
        QTest::newRow("long error") << numberedLines(300, QStringLiteral("error")) << BoxIcon::Critical
                                    << std::optional(true);
        QTest::newRow("long markup stays text") << numberedLines(300, QStringLiteral("<b>bold</b> &amp;"))
                                                << BoxIcon::None << std::optional(true);
        // Around the length where the plain box gives way, whichever shows.
        for (int lines = 10; lines <= 60; lines += 5)
            QTest::addRow("%d wrapped lines", lines)
                << numberedLines(lines, QStringLiteral("w ").repeated(80)) << BoxIcon::Critical
                << std::optional<bool>();
    }

    // The whole prompt can be read, and OK and the title stay on screen.
    void everyBoxFitsTheScreen()
    {
        QFETCH(QString, prompt);
        QFETCH(BoxIcon, icon);
        QFETCH(std::optional<bool>, scrolls);
        QtPlatform platform;
        bool checked = false;
        whenModal([&](QWidget& box) {
            const QRect area = box.screen()->availableGeometry();
            // frameGeometry includes the title bar, so the title stays on screen too.
            QVERIFY2(area.contains(box.frameGeometry()), qPrintable(QStringLiteral("box at %1,%2, %3 x %4")
                                                                        .arg(box.frameGeometry().x())
                                                                        .arg(box.frameGeometry().y())
                                                                        .arg(box.frameGeometry().width())
                                                                        .arg(box.frameGeometry().height())));
            QCOMPARE(box.windowTitle(), QStringLiteral("Reminder !!"));
            QVERIFY(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            auto* buttons = box.findChild<QDialogButtonBox*>();
            QVERIFY(buttons);
            QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
            QVERIFY(ok && ok->isVisible() && liesInside(area, *ok));
            auto* text = box.findChild<QPlainTextEdit*>();
            // With scrolls empty, value_or yields the actual value and the compare always passes.
            QCOMPARE(text != nullptr, scrolls.value_or(text != nullptr));
            if (text) {
                QCOMPARE(text->toPlainText(), prompt);
                QVERIFY(text->isReadOnly());
                QVERIFY(text->textInteractionFlags().testFlags(Qt::TextSelectableByMouse
                                                               | Qt::TextSelectableByKeyboard));
                // Long lines wrap rather than scroll sideways, even the single line of 20,000
                // characters.
                QCOMPARE(text->horizontalScrollBar()->maximum(), 0);
                QVERIFY(!scrolls.value_or(false) || text->verticalScrollBar()->maximum() > 0);
                // After moving to the end, the cursor must lie in the viewport, so the end of the
                // prompt can be reached.
                text->moveCursor(QTextCursor::End);
                QVERIFY(text->viewport()->rect().contains(text->cursorRect()));
            } else {
                // Without a text field, the box's own text carries the whole prompt.
                QCOMPARE(dynamic_cast<QMessageBox&>(box).text(), prompt);
            }
            // Set only after every check has passed, because a failing QVERIFY returns from the
            // lambda before this line.
            checked = true;
            ok->click();
        });
        platform.messageBox(prompt, QStringLiteral("Reminder !!"), icon, BoxArrival::Asked);
        QVERIFY(checked);
    }

    void colorDialogReturnsTheChoiceOrNothing()
    {
        QtPlatform platform;
        QColor initial;
        whenModal([&](QWidget& modal) {
            auto& dialog = dynamic_cast<QColorDialog&>(modal);
            // The dialog must open at the colour that was passed in.
            initial = dialog.currentColor();
            dialog.setCurrentColor(Qt::green);
            dialog.accept();
        });
        QCOMPARE(platform.chooseColor(nullptr, Qt::black, false), std::optional<QColor>(QColor(Qt::green)));
        QCOMPARE(initial, QColor(Qt::black));

        // Rejecting the dialog yields an empty optional.
        whenModal([](QWidget& modal) { dynamic_cast<QDialog&>(modal).reject(); });
        QCOMPARE(platform.chooseColor(nullptr, Qt::black, false), std::optional<QColor>());
    }

    void colorDialogHelpButtonExplains()
    {
        QtPlatform platform;
        QString helpText;
        bool hadHelpButton = false;
        whenModal([&](QWidget& modal) {
            auto* buttons = modal.findChild<QDialogButtonBox*>();
            QPushButton* help = buttons ? buttons->button(QDialogButtonBox::Help) : nullptr;
            hadHelpButton = help != nullptr;
            if (!help)
                return;
            // Queued before the click, this check runs inside the help box's own loop, which the
            // click starts.
            whenModal([&](QWidget& box) {
                helpText = dynamic_cast<QMessageBox&>(box).text();
                dynamic_cast<QDialog&>(box).accept();
            });
            help->click();
            // Once the help box has been accepted and the click returns, rejecting ends the colour
            // dialog.
            dynamic_cast<QDialog&>(modal).reject();
        });
        platform.chooseColor(nullptr, Qt::black, true);
        QVERIFY(hadHelpButton);
        QVERIFY(helpText.contains(QStringLiteral("OK")));
    }

    void colorDialogWithoutHelpFlagHasNoHelpButton()
    {
        QtPlatform platform;
        // It starts true, so a check that never runs makes the test fail.
        bool hadHelpButton = true;
        whenModal([&](QWidget& modal) {
            auto* buttons = modal.findChild<QDialogButtonBox*>();
            hadHelpButton = buttons && buttons->button(QDialogButtonBox::Help);
            dynamic_cast<QDialog&>(modal).reject();
        });
        platform.chooseColor(nullptr, Qt::black, false);
        QVERIFY(!hadHelpButton);
    }
};

QTEST_MAIN(TestQtPlatform)
#include "tst_qtplatform.moc"
