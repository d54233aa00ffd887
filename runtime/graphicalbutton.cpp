/*
 * Paints a push button itself, whatever the widget style. It draws a Windows-style bevel filled
 * with the button colour, lightened under the pointer. It centres the picture and caption inside
 * the bevel, one pixel lower and further right while sunk, and adds a dotted focus rectangle inset
 * from the edge.
 */
#include "runtime/graphicalbutton.h"

#include "runtime/form.h"

#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace {

constexpr int bevelWidth = 2;
constexpr int focusInset = 3;
// QColor::lighter takes a percentage, so 108 raises the face's brightness by about eight percent.
constexpr int hoverLightening = 108; // percent
// Pressed, the contents move down and right with the sunken bevel.
constexpr QPoint pressedShift{1, 1};

} // namespace

GraphicalButton::GraphicalButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent)
{
    // Repaints on entering and leaving, for the hover shade.
    setAttribute(Qt::WA_Hover);
}

QColor GraphicalButton::faceColor() const
{
    const QColor face = palette().color(QPalette::Button);
    // A pressed or disabled button gets no hover shade, so a sunken face keeps its true colour.
    if (underMouse() && isEnabled() && !isDown())
        return face.lighter(hoverLightening);
    return face;
}

void GraphicalButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A checked button stays drawn sunk, like one held down.
    const bool pressed = isDown() || isChecked();
    const QBrush face(faceColor());
    qDrawWinButton(&painter, rect(), palette(), pressed, &face);

    QRect contents = rect().adjusted(bevelWidth, bevelWidth, -bevelWidth, -bevelWidth);
    if (pressed)
        contents.translate(pressedShift);
    if (!icon().isNull())
        icon().paint(&painter, QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, iconSize(), contents));
    style()->drawItemText(&painter, contents, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
                          text(), QPalette::WindowText);

    if (hasFocus())
        Design::drawFocusMark(painter, rect().adjusted(focusInset, focusInset, -focusInset, -focusInset),
                              palette().color(QPalette::WindowText));
}
