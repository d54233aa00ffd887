#pragma once

#include <QWidget>

class QLabel;

// Lets Tab reach a label, which a screen reader then reads, without the
// label taking the focus itself: a QLabel that takes the focus lays out its
// text otherwise, a little lower, and offers a menu of its own. A child of
// the label of its size, transparent to the mouse, that marks its focus as
// the graphical buttons do, in the label's text colour.
class LabelFocus : public QWidget {
    Q_OBJECT

public:
    explicit LabelFocus(QLabel& label);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel& label;
};
