/*
 * Checks how QtPlatform shows its modal message box and color dialog. Each test schedules a check
 * that runs while the dialog is open, reads or changes the dialog, and then closes it so the call
 * under test can return. The test stores what it saw in locals and compares them after the call,
 * because the dialog is gone by then. The help-button tests check that the help flag decides
 * whether a Help button appears.
 */
#include "app/qtplatform.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs the check on the modal window once it is up, then lets the test go on.
void whenModal(std::function<void(QWidget&)> check)
{
    // A zero-delay timer fires only once control reaches an event loop, here the modal loop the
    // next call starts, so whenModal must be called before the call that opens the dialog.
    QTimer::singleShot(0, [check = std::move(check)] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        check(*modal);
    });
}

} // namespace

class TestQtPlatform : public QObject {
    Q_OBJECT

private slots:
    void messageBoxShowsThePromptAsPlainTextInFront()
    {
        QtPlatform platform;
        // The markup, the image tag and the newline must come back unchanged, which shows the
        // prompt was not rendered as rich text.
        const QString prompt = QStringLiteral("<b>x</b> <img src=\"y.png\">\nsecond line");
        QString shownText;
        Qt::TextFormat format = Qt::RichText;
        bool inFront = false;
        whenModal([&](QWidget& modal) {
            auto& box = dynamic_cast<QMessageBox&>(modal);
            shownText = box.text();
            format = box.textFormat();
            inFront = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            QCOMPARE(box.windowTitle(), QStringLiteral("Reminder !!"));
            QCOMPARE(box.icon(), QMessageBox::NoIcon);
            QCOMPARE(box.buttons().size(), 1);
            box.accept();
        });
        // Blocks until the check accepts the box.
        platform.messageBox(prompt, QStringLiteral("Reminder !!"), BoxIcon::None);
        QCOMPARE(shownText, prompt);
        QCOMPARE(format, Qt::PlainText);
        QVERIFY(inFront);
    }

    void colorDialogReturnsTheChoiceOrNothing()
    {
        QtPlatform platform;
        QColor initial;
        whenModal([&](QWidget& modal) {
            auto& dialog = dynamic_cast<QColorDialog&>(modal);
            initial = dialog.currentColor();
            dialog.setCurrentColor(Qt::green);
            dialog.accept();
        });
        // Accepting after setCurrentColor yields the new color, while initial records that the
        // dialog opened on the black passed in.
        QCOMPARE(platform.chooseColor(nullptr, Qt::black, false), std::optional<QColor>(QColor(Qt::green)));
        QCOMPARE(initial, QColor(Qt::black));

        // Rejecting must yield an empty optional rather than the initial color.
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
            // Queued before the click, so it fires inside the help box's own modal loop and closes
            // it, letting click return.
            whenModal([&](QWidget& box) {
                helpText = dynamic_cast<QMessageBox&>(box).text();
                dynamic_cast<QDialog&>(box).accept();
            });
            help->click();
            dynamic_cast<QDialog&>(modal).reject();
        });
        platform.chooseColor(nullptr, Qt::black, true);
        QVERIFY(hadHelpButton);
        QVERIFY(helpText.contains(QStringLiteral("OK")));
    }

    void colorDialogWithoutHelpFlagHasNoHelpButton()
    {
        QtPlatform platform;
        // Starts true so the test fails if the check never runs.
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
