#include "runtime/qtplatform.h"

#include "runtime/messagebox.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>

namespace {

const QString colorDialogHelp =
    QStringLiteral("Pick a colour from the basic colours or mix one in the colour field, "
                   "then press OK to apply it to the clock display. Cancel keeps the present colour.");

} // namespace

QDateTime QtPlatform::now() const
{
    return QDateTime::currentDateTime();
}

void QtPlatform::messageBox(const QString& prompt, const QString& title, BoxIcon icon)
{
    showMessageBox(prompt, title, icon);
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
