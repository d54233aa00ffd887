#pragma once

#include <QColorDialog>
#include <QHash>
#include <QList>
#include <QPoint>

// Qt's colour dialog, made whole for the keyboard, screen readers and large
// scales: an arrow key in the basic or custom colours chooses the colour it
// lands on, so that Enter confirms the colour highlighted; a screen reader
// finds each grid a list of colours by their names and follows the
// highlight; and the dialog fits its screen.
class ColorDialog : public QColorDialog {
    Q_OBJECT

public:
    ColorDialog(const QColor& initial, QWidget* parent);

    // The colour grids: the basic colours, then the custom ones.
    const QList<QWidget*>& colorGrids() const { return grids; }

    // A grid's cells, row by row, as a screen reader counts them.
    int cellCount(const QWidget* grid) const;
    int highlightedCell(const QWidget* grid) const;
    QColor cellColor(const QWidget* grid, int cell) const;
    // The colour's name, and whether it is not the one chosen.
    QString cellName(const QWidget* grid, int cell) const;
    bool isChosen(const QWidget* grid, int cell) const;
    QRect cellRect(const QWidget* grid, int cell) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void highlightMoved(int row, int column);

private:
    int rowsOf(const QWidget* grid) const;
    void tellHighlighted(QWidget* grid);
    void fitOnScreen(const QWidget* parent);

    QList<QWidget*> grids;
    // Each grid's highlighted cell: column x, row y.
    QHash<const QWidget*, QPoint> highlighted;
    // The grid that an arrow key is being handed to.
    QWidget* steering = nullptr;
};
