#include "runtime/form.h"

#include "desktop/netwmstate.h"
#include "runtime/runtime.h"
#include "settings/colorvalue.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>

Form::Form(Runtime& runtime, const FormDesign& design)
    : owner(runtime)
    , taskbar(design.taskbar)
{
    setObjectName(QLatin1String(design.name));
    // Every window is a plain top-level window, so that whichever one the
    // user activates comes to the front; a tool window would stay above the
    // others for good.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(design.caption);
    setWindowIcon(design.icon);
    setFixedSize(twips(design.width), twips(design.height));
    Design::setBackground(*this, design.background);
}

void Form::showEvent(QShowEvent* event)
{
    // Window managers may clear the window's states when it is hidden, so
    // it asks again before every show.
    if (!event->spontaneous() && taskbar == Taskbar::Hidden)
        NetWmState::skipTaskbarAndPager(*this);
    QWidget::showEvent(event);
}

void Form::closeEvent(QCloseEvent* event)
{
    event->accept();
    owner.unload(*this);
}

void Form::keyPressEvent(QKeyEvent* event)
{
    // No button is a default button, so a button passes Enter on to its
    // window; controls that use Enter themselves keep it.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    auto* button = qobject_cast<QAbstractButton*>(focusWidget());
    if (enter && button && !event->isAutoRepeat()) {
        button->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

namespace Design {

void place(QWidget& control, int left, int top, int width, int height)
{
    control.setGeometry(twips(left), twips(top), twips(width), twips(height));
}

void setPaletteColor(QWidget& control, QPalette::ColorRole role, qint32 colorValue)
{
    QPalette palette = control.palette();
    palette.setColor(role, ColorValue::toColor(colorValue).value_or(QColor()));
    control.setPalette(palette);
}

void setBackground(QWidget& control, qint32 colorValue)
{
    setPaletteColor(control, QPalette::Window, colorValue);
    control.setAutoFillBackground(true);
}

void setButtonFace(QWidget& button, qint32 colorValue)
{
    setPaletteColor(button, QPalette::Button, colorValue);
}

void setForeground(QWidget& control, qint32 colorValue)
{
    setPaletteColor(control, QPalette::WindowText, colorValue);
}

QFont font(const QString& face, qreal points, bool bold, QFont::StyleHint fallback)
{
    QFont result(face);
    result.setStyleHint(fallback);
    result.setPointSizeF(points);
    result.setBold(bold);
    return result;
}

QLabel* label(QWidget& parent, const QString& caption, int left, int top, int width, int height)
{
    auto* label = new QLabel(caption, &parent);
    place(*label, left, top, width, height);
    label->setWordWrap(true);
    return label;
}

QLabel* image(QWidget& parent, const QIcon& picture, int left, int top)
{
    constexpr int imageSize = 480;
    auto* label = new QLabel(&parent);
    place(*label, left, top, imageSize, imageSize);
    label->setPixmap(picture.pixmap(twips(imageSize)));
    return label;
}

void drawFocusMark(QPainter& painter, const QRect& area, const QColor& color)
{
    painter.save();
    painter.setPen(QPen(color, 0, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    painter.restore();
}

} // namespace Design
