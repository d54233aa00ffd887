#pragma once

#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QString>
#include <QWidget>

class QLabel;
class QPainter;
class Runtime;

// Positions and sizes in the window designs are in twips: 15 to a pixel at
// 96 dots per inch. Qt scales the pixels on high-density screens.
constexpr int twips(int value)
{
    return value / 15;
}

// Whether the window gets a taskbar button of its own.
enum class Taskbar { Shown, Hidden };

struct FormDesign {
    const char* name;
    QString caption;
    int width; // client area, in twips
    int height;
    Taskbar taskbar;
    qint32 background; // colour value
    QIcon icon;
};

// A window of the program: fixed size, close box only, unloaded by its
// close box, and loaded by name through the runtime.
class Form : public QWidget {
    Q_OBJECT

public:
    Form(Runtime& runtime, const FormDesign& design);

    // Runs once when the window has been built, before it is first shown.
    virtual void Form_Load() {}

signals:
    // The program, or the user with the close box, has unloaded the window;
    // it is deleted soon. The program's end unloads nothing.
    void unloaded();

protected:
    Runtime& runtime() const { return owner; }
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Enter and Return click the focused button, as Space does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    Runtime& owner;
    Taskbar taskbar;
};

// Design helpers shared by every window.
namespace Design {

void place(QWidget& control, int left, int top, int width, int height);
void setPaletteColor(QWidget& control, QPalette::ColorRole role, qint32 colorValue);
void setBackground(QWidget& control, qint32 colorValue);
// A graphical button paints its face in its own background colour.
void setButtonFace(QWidget& button, qint32 colorValue);
void setForeground(QWidget& control, qint32 colorValue);
QFont font(const QString& face, qreal points, bool bold, QFont::StyleHint fallback);
// A label wraps its caption at blanks to its width; its background is
// transparent unless a colour is set.
QLabel* label(QWidget& parent, const QString& caption, int left, int top, int width, int height);
// An image control: a 32 x 32 picture in a 480 x 480 twips box.
QLabel* image(QWidget& parent, const QIcon& picture, int left, int top);
// The dotted rectangle that marks the control with the keyboard focus.
void drawFocusMark(QPainter& painter, const QRect& area, const QColor& color);

} // namespace Design
