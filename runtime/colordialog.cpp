/*
 * A colour dialog that makes its two colour grids readable to screen readers and usable with arrow
 * keys, and shrinks to fit a small screen. An accessibility factory, installed once, gives each
 * grid widget a list interface whose items are its colour cells. The items get their names,
 * rectangles and states from the dialog's cell methods. The dialog's event filter turns a plain
 * arrow key into a move plus a choice, then announces the highlighted cell as a focus event.
 * highlightMoved tracks the highlight per grid, and the steering pointer stops that move from
 * being announced twice.
 */
#include "runtime/colordialog.h"

#include "runtime/colorname.h"
#include "runtime/screenfit.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace {

// Qt's grids have eight columns; their colours are numbered column by column.
constexpr int gridColumns = 8;
// Six rows of basic colours in the first grid: 48 / 8 = 6.
constexpr int basicColorCount = 48;
// The colour field keeps this much when it gives way to a small screen.
constexpr int smallestField = 60;

// Only a bare arrow counts: the keypad flag is ignored, but Shift, Ctrl or Alt leaves the key to
// the grid's own handling.
bool isArrow(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    default:
        return false;
    }
}

// Null when the grid has been destroyed or sits in any other window, so every interface method can
// stop on a null dialog.
const ColorDialog* dialogOf(const QWidget* grid)
{
    return grid ? qobject_cast<const ColorDialog*>(grid->window()) : nullptr;
}

// One colour of a grid, as a screen reader finds it: an item of the list
// that the grid is, named by its colour.
class ColorCellInterface : public QAccessibleInterface {
public:
    ColorCellInterface(QWidget* grid, int cell)
        : grid(grid)
        , cell(cell)
    {
    }

    // Valid only while the grid lives in a ColorDialog; the QPointer turns null when the grid is
    // deleted.
    bool isValid() const override { return dialogOf(grid) != nullptr; }
    // The cell is no QObject, so nothing is returned; the grid stands for it through parent().
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return grid ? grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return grid ? QAccessible::queryAccessibleInterface(grid.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        const ColorDialog* dialog = dialogOf(grid);
        return dialog && kind == QAccessible::Name ? dialog->cellName(grid, cell) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        const ColorDialog* dialog = dialogOf(grid);
        return dialog ? dialog->cellRect(grid, cell) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const ColorDialog* dialog = dialogOf(grid);
        // A cell of a missing or hidden grid reports only invisible, with no focus or selection.
        if (!dialog || !grid->isVisible()) {
            state.invisible = true;
            return state;
        }
        state.focusable = true;
        state.selectable = true;
        state.selected = dialog->isChosen(grid, cell);
        // Focused only when the grid itself has keyboard focus and this cell is the highlighted
        // one.
        state.focused = grid->hasFocus() && dialog->highlightedCell(grid) == cell;
        return state;
    }

private:
    QPointer<QWidget> grid;
    int cell;
};

class ColorGridInterface : public QAccessibleWidget {
public:
    explicit ColorGridInterface(QWidget* grid)
        : QAccessibleWidget(grid, QAccessible::List)
    {
    }
    // Removes every cell interface this grid registered, so none outlives the list it belongs to.
    ~ColorGridInterface() override
    {
        for (const QAccessible::Id id : cellIds) {
            if (id)
                QAccessible::deleteAccessibleInterface(id);
        }
    }
    ColorGridInterface(const ColorGridInterface&) = delete;
    ColorGridInterface& operator=(const ColorGridInterface&) = delete;

    int childCount() const override
    {
        const ColorDialog* dialog = dialogOf(widget());
        return dialog ? dialog->cellCount(widget()) : 0;
    }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Cell interfaces are made on first request and registered once; a 0 id marks a cell not
        // yet asked for.
        if (cellIds.size() <= size_t(index))
            cellIds.resize(size_t(index) + 1, 0);
        QAccessible::Id& id = cellIds[size_t(index)];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new ColorCellInterface(widget(), index));
        return QAccessible::accessibleInterface(id);
    }

    // Only cells already handed out can match; one never asked for has no interface to compare.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (size_t index = 0; index < cellIds.size(); ++index) {
            if (cellIds[index] && QAccessible::accessibleInterface(cellIds[index]) == child)
                return int(index);
        }
        return -1;
    }

    // x and y are screen coordinates, matching cellRect's global rectangle; the first cell
    // containing the point answers.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int index = 0; index < childCount(); ++index) {
            if (dialogOf(widget())->cellRect(widget(), index).contains(x, y))
                return child(index);
        }
        return nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        const ColorDialog* dialog = dialogOf(widget());
        // The highlighted cell, not the chosen one, is the focus child while the grid has focus.
        return dialog && widget()->hasFocus() ? child(dialog->highlightedCell(widget())) : nullptr;
    }

private:
    // Mutable because child() is const yet fills the list lazily.
    mutable std::vector<QAccessible::Id> cellIds;
};

// The grid is found by class name because its type is not reached here otherwise.
QAccessibleInterface* gridInterfaceFor(const QString& className, QObject* object)
{
    // Asked for each class of the object in turn: answered for the first.
    if (className != QLatin1String(object->metaObject()->className()) || !object->inherits("QWellArray"))
        return nullptr;
    // Ownership passes to the accessibility framework that asked the factory.
    return new ColorGridInterface(static_cast<QWidget*>(object));
}

} // namespace

ColorDialog::ColorDialog(const QColor& initial, QWidget* parent)
    : QColorDialog(initial, parent)
{
    // A function-local static runs the installation once per process, however many dialogs are
    // built.
    static const bool gridsExplained = [] {
        QAccessible::installFactory(gridInterfaceFor);
        return true;
    }();
    Q_UNUSED(gridsExplained);
    // The grids exist only in Qt's own dialog, not in a platform one.
    setOption(QColorDialog::DontUseNativeDialog);
    // Qt leaves the grids out on a small screen; then there are none.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->inherits("QWellArray"))
            grids.append(child);
    }
    for (QWidget* grid : grids) {
        // A grid with no chosen colour reports row -1, which falls back to the first cell.
        const int selectedRow = grid->property("selectedRow").toInt();
        const int selectedColumn = grid->property("selectedColumn").toInt();
        // A grid starts highlighting its chosen cell, or its first.
        highlighted.insert(grid, selectedRow >= 0 ? QPoint(selectedColumn, selectedRow) : QPoint(0, 0));
        // Connected by signature string because the grid's class is only known by name;
        // highlightMoved must stay a slot.
        connect(grid, SIGNAL(currentChanged(int, int)), this, SLOT(highlightMoved(int, int)));
        grid->installEventFilter(this);
    }
    fitOnScreen(parent);
}

// The first grid found is taken to be the basic one; any other holds custom colours.
int ColorDialog::rowsOf(const QWidget* grid) const
{
    return (grid == grids.value(0) ? basicColorCount : QColorDialog::customCount()) / gridColumns;
}

int ColorDialog::cellCount(const QWidget* grid) const
{
    return grids.contains(grid) ? rowsOf(grid) * gridColumns : 0;
}

int ColorDialog::highlightedCell(const QWidget* grid) const
{
    const QPoint cell = highlighted.value(grid);
    return cell.y() * gridColumns + cell.x();
}

// Cells are counted row by row but colours column by column: cell 9 is row 1, column 1, colour 1 +
// 1 * 6 = 7 of the basic grid.
QColor ColorDialog::cellColor(const QWidget* grid, int cell) const
{
    const int row = cell / gridColumns;
    const int column = cell % gridColumns;
    const int number = row + column * rowsOf(grid);
    return grid == grids.value(0) ? QColorDialog::standardColor(number) : QColorDialog::customColor(number);
}

QString ColorDialog::cellName(const QWidget* grid, int cell) const
{
    const QString name = ColorName::of(cellColor(grid, cell));
    // The chosen cell is named by its colour alone; every other cell gets ", not chosen" added.
    return isChosen(grid, cell) ? name : name + QStringLiteral(", not chosen");
}

bool ColorDialog::isChosen(const QWidget* grid, int cell) const
{
    return grid->property("selectedRow").toInt() == cell / gridColumns
           && grid->property("selectedColumn").toInt() == cell % gridColumns;
}

QRect ColorDialog::cellRect(const QWidget* grid, int cell) const
{
    // Each cell gets an equal share of the grid, rounded down; the rectangle is in screen
    // coordinates.
    const QSize size(grid->width() / gridColumns, grid->height() / rowsOf(grid));
    const QPoint topLeft((cell % gridColumns) * size.width(), (cell / gridColumns) * size.height());
    return QRect(grid->mapToGlobal(topLeft), size);
}

void ColorDialog::highlightMoved(int row, int column)
{
    // The highlight is stored as (column, row), the order highlightedCell reads it back in.
    auto* grid = qobject_cast<QWidget*>(sender());
    highlighted.insert(grid, QPoint(column, row));
    // An arrow key's move is told once its colour is chosen.
    if (grid != steering)
        tellHighlighted(grid);
}

void ColorDialog::tellHighlighted(QWidget* grid)
{
    // After the grid's own focus has been told, when the focus has just come.
    QTimer::singleShot(0, grid, [this, grid] {
        if (!grid->hasFocus())
            return;
        QAccessibleEvent focus(grid, QAccessible::Focus);
        focus.setChild(highlightedCell(grid));
        QAccessible::updateAccessibility(&focus);
    });
}

bool ColorDialog::eventFilter(QObject* watched, QEvent* event)
{
    auto* grid = qobject_cast<QWidget*>(watched);
    // While steering, the key events sent below pass through this filter again and go straight to
    // the base class; without that check they would recurse.
    if (steering || event->type() != QEvent::KeyPress || !grids.contains(grid))
        return QColorDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!isArrow(*key))
        return QColorDialog::eventFilter(watched, event);
    // The grid moves its highlight, then chooses the cell as Space would.
    steering = grid;
    // A copy of the arrow is sent so the grid moves its highlight; highlightMoved sees steering
    // set and stays silent.
    QKeyEvent arrow(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                    key->count());
    QCoreApplication::sendEvent(grid, &arrow);
    // Space makes the grid choose the newly highlighted cell; only then is the move announced, so
    // the name read out already counts as chosen.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(grid, &space);
    steering = nullptr;
    tellHighlighted(grid);
    // The original arrow is consumed, since the grid has already handled its copy.
    return true;
}

void ColorDialog::fitOnScreen(const QWidget* parent)
{
    ensurePolished();
    layout()->activate();
    // The overflow per side: for example, a hint of 500×700 against a room of 500×550 gives over =
    // (0, 150).
    const QSize over = sizeHint() - ScreenFit::room(parent);
    if (over.width() <= 0 && over.height() <= 0)
        return;
    // The colour field gives way: it shows the same colours at any size,
    // and the lightness bar beside it follows its height.
    for (QWidget* field : findChildren<QWidget*>()) {
        if (!field->inherits("QColorPicker"))
            continue;
        const QSize wanted = field->sizeHint();
        // Only a positive overflow shrinks the field, never below 60. With a field hint of 250×200
        // and over (0, 150), its maximum becomes 250×60.
        field->setMaximumSize(qMax(smallestField, wanted.width() - qMax(0, over.width())),
                              qMax(smallestField, wanted.height() - qMax(0, over.height())));
    }
    layout()->activate();
    // The layout is redone after the new limits, and then the dialog takes its reduced size.
    adjustSize();
}
