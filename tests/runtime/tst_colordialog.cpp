/*
 * Checks ColorName and ColorDialog. ColorName::of must give everyday names such as "dark red" or
 * "greyish blue". In the dialog's two colour grids, each arrow key makes the cell it lands on the
 * current colour, and that cell's accessible name is the colour's name. Enter accepts and Escape
 * rejects. OpenDialog shows a dialog at black and waits until it is active, and heardIn reads the
 * name a screen reader gets for a grid's focused cell.
 */
#include "runtime/colordialog.h"
#include "runtime/colorname.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

namespace {

// The dialog as the clock opens it: at black, up and active.
struct OpenDialog {
    // qFatal ends the whole run, because a QVERIFY in a constructor would only leave the
    // constructor and let the test go on with an inactive dialog.
    OpenDialog()
    {
        dialog.show();
        dialog.activateWindow();
        if (!QTest::qWaitForWindowActive(&dialog))
            qFatal("the colour dialog never became active");
    }

    // value yields nullptr when the dialog has fewer grids, so callers check the pointer.
    QWidget* basic() const { return dialog.colorGrids().value(0); }
    QWidget* custom() const { return dialog.colorGrids().value(1); }

    // The member is built before the constructor body runs, so show acts on a finished dialog; it
    // has no parent.
    ColorDialog dialog{Qt::black, nullptr};
};

QString heardIn(QWidget* grid)
{
    // The focused accessible child stands for the highlighted cell, and its Name is what would be
    // announced; with no focused child the result is "nothing".
    QAccessibleInterface* highlighted = QAccessible::queryAccessibleInterface(grid)->focusChild();
    return highlighted ? highlighted->text(QAccessible::Name) : QStringLiteral("nothing");
}

} // namespace

class TestColorDialog : public QObject {
    Q_OBJECT

private slots:
    void namesAColourAsPeopleDo_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("name");
        QTest::newRow("black") << QColor(0, 0, 0) << "black";
        QTest::newRow("white") << QColor(255, 255, 255) << "white";
        // 0x40 in each channel is named dark grey, while 128 is plain grey and 192 is light grey.
        QTest::newRow("the display's grey") << QColor(0x40, 0x40, 0x40) << "dark grey";
        QTest::newRow("grey") << QColor(128, 128, 128) << "grey";
        QTest::newRow("silver") << QColor(192, 192, 192) << "light grey";
        QTest::newRow("red") << QColor(255, 0, 0) << "red";
        QTest::newRow("maroon") << QColor(128, 0, 0) << "dark red";
        QTest::newRow("pink") << QColor(255, 192, 203) << "pink";
        QTest::newRow("orange") << QColor(255, 165, 0) << "orange";
        QTest::newRow("brown") << QColor(139, 69, 19) << "brown";
        QTest::newRow("yellow") << QColor(255, 255, 0) << "yellow";
        QTest::newRow("olive") << QColor(128, 128, 0) << "olive";
        QTest::newRow("green") << QColor(0, 255, 0) << "green";
        QTest::newRow("dark green") << QColor(0, 100, 0) << "dark green";
        QTest::newRow("cyan") << QColor(0, 255, 255) << "cyan";
        QTest::newRow("sky blue") << QColor(0, 170, 255) << "sky blue";
        QTest::newRow("blue") << QColor(0, 0, 255) << "blue";
        QTest::newRow("navy") << QColor(0, 0, 128) << "dark blue";
        QTest::newRow("violet") << QColor(170, 0, 255) << "violet";
        QTest::newRow("magenta") << QColor(255, 0, 255) << "magenta";
        QTest::newRow("slate") << QColor(85, 85, 127) << "greyish blue";
        QTest::newRow("pale yellow") << QColor(255, 255, 200) << "light yellow";
    }

    void namesAColourAsPeopleDo()
    {
        QFETCH(QColor, color);
        QFETCH(QString, name);
        QCOMPARE(ColorName::of(color), name);
    }

    // Each arrow key chooses the colour it lands on; Enter confirms it.
    void arrowKeysChooseWhatEnterConfirms_data()
    {
        QTest::addColumn<QList<int>>("keys");
        // Counted down each column of six, so Right adds 6 and Down adds 1: right, down, down goes
        // 0, 6, 7, 8.
        QTest::addColumn<int>("number"); // of the basic colour, column by column
        QTest::newRow("none") << QList<int>{} << 0;
        QTest::newRow("right") << QList<int>{Qt::Key_Right} << 6;
        QTest::newRow("down") << QList<int>{Qt::Key_Down} << 1;
        QTest::newRow("right, down, down") << QList<int>{Qt::Key_Right, Qt::Key_Down, Qt::Key_Down} << 8;
        // Left on the first cell stays there, and the first colour is still chosen.
        QTest::newRow("left at the edge") << QList<int>{Qt::Key_Left} << 0;
        QTest::newRow("there and back") << QList<int>{Qt::Key_Right, Qt::Key_Left} << 0;
    }

    void arrowKeysChooseWhatEnterConfirms()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, number);
        OpenDialog open;
        QWidget* grid = open.basic();
        QVERIFY(grid);
        // The dialog opens with the basic grid focused, so the keys reach it without a click.
        QCOMPARE(QApplication::focusWidget(), grid);
        for (const int key : keys)
            QTest::keyClick(grid, Qt::Key(key));
        const QColor expected = QColorDialog::standardColor(number);
        QCOMPARE(open.dialog.currentColor(), expected);
        QCOMPARE(heardIn(grid), ColorName::of(expected));
        QTest::keyClick(grid, Qt::Key_Return);
        // Return on the grid accepts the dialog and keeps the colour the arrows chose.
        QCOMPARE(open.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(open.dialog.selectedColor(), expected);
    }

    // Every cell of both grids is named by the colour that it chooses.
    void everyCellIsNamedByItsColour()
    {
        OpenDialog open;
        for (QWidget* grid : open.dialog.colorGrids()) {
            grid->setFocus();
            QAccessibleInterface* list = QAccessible::queryAccessibleInterface(grid);
            QCOMPARE(list->role(), QAccessible::List);
            QCOMPARE(list->childCount(), open.dialog.cellCount(grid));
            // Cells come eight to a row, so cellCount / 8 gives the number of rows.
            const int rows = open.dialog.cellCount(grid) / 8;
            // Snaking through the cells from the first, which a key at the
            // edge chooses.
            QTest::keyClick(grid, Qt::Key_Left);
            // Even rows go right and odd rows go left, and Down keeps the column: row 0 runs cells
            // 0 to 7, Down reaches 15, and row 1 runs back to 8, so every cell is visited once.
            for (int row = 0; row < rows; ++row) {
                for (int step = 0; step < 8; ++step) {
                    if (step > 0)
                        QTest::keyClick(grid, row % 2 ? Qt::Key_Left : Qt::Key_Right);
                    const int cell = open.dialog.highlightedCell(grid);
                    // highlightedCell counts along rows, eight per row, unlike the column-wise
                    // numbering of standardColor.
                    QCOMPARE(cell / 8, row);
                    QCOMPARE(open.dialog.cellColor(grid, cell), open.dialog.currentColor());
                    QCOMPARE(heardIn(grid), ColorName::of(open.dialog.currentColor()));
                    QCOMPARE(list->child(cell)->text(QAccessible::Name), heardIn(grid));
                    // The cell that is announced must also be reported as selected, matching the
                    // current colour.
                    QVERIFY(list->child(cell)->state().selected);
                }
                if (row + 1 < rows)
                    QTest::keyClick(grid, Qt::Key_Down);
            }
        }
    }

    // Tabbed into, the other grid says that its highlighted colour is not
    // the one chosen, until an arrow key chooses one.
    void anUnchosenHighlightSaysSo()
    {
        OpenDialog open;
        // Right chooses basic colour 6; moving focus to the custom grid without a key must leave
        // that choice as it is.
        QTest::keyClick(open.basic(), Qt::Key_Right);
        open.custom()->setFocus();
        // The custom grid's highlighted cell is white, and it is announced with "not chosen"
        // because the current colour is still basic colour 6.
        QCOMPARE(heardIn(open.custom()), QStringLiteral("white, not chosen"));
        QCOMPARE(open.dialog.currentColor(), QColorDialog::standardColor(6));
        // An arrow key in the custom grid chooses its cell: the suffix goes and white becomes
        // current.
        QTest::keyClick(open.custom(), Qt::Key_Right);
        QCOMPARE(heardIn(open.custom()), QStringLiteral("white"));
        QCOMPARE(open.dialog.currentColor(), QColor(Qt::white));
    }

    void escapeKeepsNothing()
    {
        OpenDialog open;
        QTest::keyClick(open.basic(), Qt::Key_Right);
        QTest::keyClick(open.basic(), Qt::Key_Escape);
        // Escape rejects the dialog even after an arrow key has chosen a colour.
        QCOMPARE(open.dialog.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestColorDialog)
#include "tst_colordialog.moc"
