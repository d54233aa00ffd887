#pragma once

#include <QPushButton>

// A graphical button as the window designs draw it, under every widget
// style: a flat face in its own button colour, a bevel that sinks while it
// is pressed, the caption in the window's text colour or a picture, and a
// dotted focus mark. The face only lightens a little under the pointer.
class GraphicalButton : public QPushButton {
    Q_OBJECT

public:
    explicit GraphicalButton(const QString& caption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor faceColor() const;
};
