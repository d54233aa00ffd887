#include "runtime/messagebox.h"

#include "runtime/screenfit.h"
#include "runtime/wrappingtextedit.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

#include <climits>
#include <memory>
#include <optional>

namespace {

// Space for the title bar's buttons beside the title.
constexpr int titleBarButtonsWidth = 120;
using ScreenFit::frameAllowance;
// Of a plain box, beside the prompt: margins and icon; below it: margins
// and the OK button's row.
constexpr QSize plainBoxChrome(60, 120);
// Widest that a long prompt's box grows.
constexpr int longBoxWidth = 640;

// Whether a plain message box holds the prompt inside the area. Such a box
// is at most half the screen's width or 500 pixels wide before it wraps
// the prompt; a word wider than that would make it grow.
bool fitsAPlainBox(const QString& prompt, const QRect& area)
{
    const int wrapWidth = qMin(area.width() / 2, 500) - plainBoxChrome.width();
    const QRect text =
        QFontMetrics(QApplication::font("QMessageBox"))
            .boundingRect(QRect(0, 0, wrapWidth, INT_MAX), Qt::TextWordWrap | Qt::TextExpandTabs, prompt);
    return text.width() <= wrapWidth
           && text.height() <= area.height() - frameAllowance.height() - plainBoxChrome.height();
}

// A box sizes itself to its prompt; a short prompt would leave the title
// ("Reminder !!") cut off in the title bar.
void keepTitleVisible(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + titleBarButtonsWidth;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

std::unique_ptr<QDialog> plainBox(const QString& prompt, const QString& title, BoxIcon icon)
{
    auto box =
        std::make_unique<QMessageBox>(icon == BoxIcon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon,
                                      title, prompt, QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    keepTitleVisible(*box);
    return box;
}

QLabel* criticalIcon(QWidget& box)
{
    const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    auto* label = new QLabel;
    label->setPixmap(box.style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, &box).pixmap(size));
    label->setAlignment(Qt::AlignTop);
    return label;
}

// The height that shows the whole prompt wrapped at the box's width, OK
// below it: no taller, so that a prompt a little too long for a plain box
// does not stand in a box of mostly empty space.
int heightFor(const QString& prompt, const QDialog& box, const QPlainTextEdit& text,
              const QDialogButtonBox& buttons, int width, int besideText)
{
    const QMargins margins = box.layout()->contentsMargins();
    const int textChrome = 2 * (text.frameWidth() + int(text.document()->documentMargin()));
    const int textWidth = width - margins.left() - margins.right() - besideText - textChrome
                          - text.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int textHeight =
        QFontMetrics(text.font())
            .boundingRect(QRect(0, 0, textWidth, INT_MAX),
                          Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::TextExpandTabs, prompt)
            .height();
    return margins.top() + textHeight + textChrome + qMax(0, box.layout()->spacing())
           + buttons.sizeHint().height() + margins.bottom();
}

// The whole prompt in a read-only text area that wraps and scrolls, with
// OK below it, the box as wide as the area allows, as tall as its prompt
// needs within the area, and centred at its top.
std::unique_ptr<QDialog> scrollingBox(const QString& prompt, const QString& title, BoxIcon icon,
                                      const QRect& area)
{
    auto box = std::make_unique<QDialog>();
    box->setModal(true);
    box->setWindowTitle(title);
    auto* text = new WrappingTextEdit;
    text->setText(prompt);
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, box.get(), &QDialog::accept);

    auto* layout = new QVBoxLayout(box.get());
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    layout->addWidget(buttons);
    int besideText = 0;
    if (icon == BoxIcon::Critical) {
        QLabel* iconLabel = criticalIcon(*box);
        row->addWidget(iconLabel);
        besideText = iconLabel->sizeHint().width() + qMax(0, row->spacing());
    }
    row->addWidget(text);

    const int width = qMin(longBoxWidth, area.width() - frameAllowance.width());
    const QSize size(width, qMin(heightFor(prompt, *box, *text, *buttons, width, besideText),
                                 area.height() - frameAllowance.height()));
    box->resize(size);
    box->move(area.topLeft() + QPoint(area.width() - size.width() - frameAllowance.width(), 0) / 2);
    text->setFocus();
    return box;
}

// Keeps the keys that dismiss a box (Enter, Escape, Space on its button, an
// access key) from it for the first second that it shows: keys typed for
// another window a moment before it came, and the repeats of such a key
// held down then. The second counts from the box's first paint, so that
// keys queued while a busy machine kept the program from painting it count
// as early. Other keys, which scroll a long message, pass.
class FirstSecondKeyGuard : public QObject {
public:
    static constexpr int guardMsecs = 1000;

    explicit FirstSecondKeyGuard(QWidget& box)
        : box(box)
    {
        qApp->installEventFilter(this);
    }
    ~FirstSecondKeyGuard() override { qApp->removeEventFilter(this); }
    FirstSecondKeyGuard(const FirstSecondKeyGuard&) = delete;
    FirstSecondKeyGuard& operator=(const FirstSecondKeyGuard&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Paint && watched == &box && !shown.isValid())
            shown.start();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != &box)
            return false;
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (!mayDismiss(*keyEvent))
            return false;
        const int key = keyEvent->key();
        const bool guarding = !shown.isValid() || !shown.hasExpired(guardMsecs);
        if (type == QEvent::KeyPress && guarding)
            heldSinceTheStart.insert(key);
        const bool held = heldSinceTheStart.contains(key);
        if (type == QEvent::KeyRelease && !keyEvent->isAutoRepeat())
            heldSinceTheStart.remove(key);
        return guarding || held;
    }

private:
    static bool mayDismiss(const QKeyEvent& event)
    {
        switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Space:
            return true;
        default:
            return (event.modifiers() & Qt::AltModifier) != 0;
        }
    }

    QWidget& box;
    QElapsedTimer shown;
    QSet<int> heldSinceTheStart;
};

// Everything of the box a screen reader lands on has a name: the icon says
// what it means, an empty prompt says so, and the parts of a scrolling box
// say what they hold. The row of buttons stays nameless, as in any box, so
// that nothing is said between the message and its button.
void nameForScreenReaders(QDialog& box, const QString& prompt)
{
    const QString noMessage = QStringLiteral("No message");
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull())
            label->setAccessibleName(QStringLiteral("Error"));
        else if (prompt.isEmpty())
            label->setAccessibleName(noMessage);
    }
    for (QPlainTextEdit* text : box.findChildren<QPlainTextEdit*>()) {
        text->setAccessibleName(prompt.isEmpty() ? noMessage : QStringLiteral("Message"));
        text->verticalScrollBar()->setAccessibleName(QStringLiteral("Scroll through the message"));
    }
}

} // namespace

void showMessageBox(const QString& prompt, const QString& title, BoxIcon icon, BoxArrival arrival)
{
    // Where any dialog without a parent comes up.
    const QRect area = ScreenFit::availableArea();
    const std::unique_ptr<QDialog> box =
        fitsAPlainBox(prompt, area) ? plainBox(prompt, title, icon) : scrollingBox(prompt, title, icon, area);
    // A reminder may fire while every window of the program is hidden or
    // behind another program: the box must still be seen.
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    nameForScreenReaders(*box, prompt);
    // Window managers give the focus back as they like when the box goes;
    // the window the user was working in gets it.
    const QPointer<QWidget> workingIn = QApplication::activeWindow();
    std::optional<FirstSecondKeyGuard> keyGuard;
    if (arrival == BoxArrival::Unasked)
        keyGuard.emplace(*box);
    box->show();
    box->raise();
    box->activateWindow();
    box->exec();
    if (workingIn && workingIn->isVisible())
        workingIn->activateWindow();
}
