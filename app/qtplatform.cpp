#include "app/qtplatform.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace {

const QString colorDialogHelp =
    QStringLiteral("Pick a colour from the basic colours or mix one in the colour field, "
                   "then press OK to apply it to the clock display. Cancel keeps the present colour.");

// Space for the title bar's buttons beside the title.
constexpr int titleBarButtonsWidth = 120;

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

} // namespace

QDateTime QtPlatform::now() const
{
    return QDateTime::currentDateTime();
}

void QtPlatform::messageBox(const QString& prompt, const QString& title, BoxIcon icon)
{
    QMessageBox box(icon == BoxIcon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon, title, prompt,
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    keepTitleVisible(box);
    // A reminder may fire while every window of the program is hidden or
    // behind another program: the box must still be seen.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.show();
    box.raise();
    box.activateWindow();
    box.exec();
}

void QtPlatform::beep()
{
    bell.ring();
}

std::optional<QColor> QtPlatform::chooseColor(QWidget* parent, const QColor& initial, bool withHelpButton)
{
    QColorDialog dialog(initial, parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (withHelpButton)
        addHelpButton(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

void QtPlatform::addHelpButton(QWidget& dialog)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    if (!buttons)
        return;
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    QObject::connect(help, &QPushButton::clicked, &dialog,
                     [this, &dialog] { messageBox(colorDialogHelp, dialog.windowTitle(), BoxIcon::None); });
}

void QtPlatform::popupMenu(QMenu& menu, std::optional<QPoint> position)
{
    menu.exec(position.value_or(QCursor::pos()));
}
