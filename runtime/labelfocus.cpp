/*
 * Gives a label a focusable overlay the size of the label. An event filter keeps the overlay's
 * size matched to the label. Only while focused, the overlay draws the dotted focus mark just
 * inside the label's contents.
 */
#include "runtime/labelfocus.h"

#include "desktop/accessibility.h"
#include "runtime/form.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

namespace {

// Inside the label's frame, as the buttons keep theirs inside the bevel.
constexpr int focusInset = 2;

} // namespace

LabelFocus::LabelFocus(QLabel& label)
    : QWidget(&label)
    , label(label)
{
    setFocusPolicy(Qt::TabFocus);
    // Clicks fall through to the label beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(label.rect());
    label.installEventFilter(this);
    Accessibility::readAs(*this, label);
}

void LabelFocus::paintEvent(QPaintEvent*)
{
    if (!hasFocus())
        return;
    QPainter painter(this);
    Design::drawFocusMark(painter,
                          label.contentsRect().adjusted(focusInset, focusInset, -focusInset, -focusInset),
                          label.palette().color(QPalette::WindowText));
}

bool LabelFocus::eventFilter(QObject* watched, QEvent* event)
{
    // Keeps the overlay covering the label whenever the label is resized.
    if (watched == &label && event->type() == QEvent::Resize)
        setGeometry(label.rect());
    // The event still reaches the label, which handles its own resize.
    return QWidget::eventFilter(watched, event);
}
