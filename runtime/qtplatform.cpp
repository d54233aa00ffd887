/*
 * Serves the desktop to the windows through Qt and the C library. The clock reads local time
 * together with its offset from UTC. Boxes and the beep go to their own helpers. The colour dialog
 * can gain a help button whose box comes back through this same platform, and the popup menu opens
 * at the given point or at the pointer.
 */
#include "runtime/qtplatform.h"

#include "runtime/colordialog.h"
#include "runtime/messagebox.h"

#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>

#include <ctime>

namespace {

const QString colorDialogHelp =
    QStringLiteral("Pick a colour from the basic colours or mix one in the colour field, "
                   "then press OK to apply it to the clock display. Cancel keeps the present colour.");

} // namespace

QDateTime QtPlatform::now() const
{
    const qint64 epochMsecs = QDateTime::currentMSecsSinceEpoch();
    const time_t seconds = time_t(epochMsecs / 1000);
    // The time zone may have changed since the last reading.
    tzset();
    tm local{};
    // Should the C library fail to convert the seconds, Qt's own reading of the same milliseconds
    // serves instead.
    if (!localtime_r(&seconds, &local))
        return QDateTime::fromMSecsSinceEpoch(epochMsecs);
    const QDate date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const QTime time(local.tm_hour, local.tm_min, local.tm_sec, int(epochMsecs % 1000));
    // tm_gmtoff is in seconds east of UTC, so the result names the same moment as epochMsecs.
    return QDateTime(date, time, Qt::OffsetFromUTC, int(local.tm_gmtoff));
}

void QtPlatform::messageBox(const QString& prompt, const QString& title, BoxIcon icon, BoxArrival arrival)
{
    showMessageBox(prompt, title, icon, arrival);
}

void QtPlatform::beep()
{
    bell.ring();
}

std::optional<QColor> QtPlatform::chooseColor(QWidget* parent, const QColor& initial, bool withHelpButton)
{
    ColorDialog dialog(initial, parent);
    if (withHelpButton)
        addHelpButton(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

void QtPlatform::addHelpButton(QWidget& dialog)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    // A dialog without a button box stays as it is, with no help.
    if (!buttons)
        return;
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    QObject::connect(help, &QPushButton::clicked, &dialog, [this, &dialog] {
        messageBox(colorDialogHelp, dialog.windowTitle(), BoxIcon::None, BoxArrival::Asked);
    });
}

void QtPlatform::popupMenu(QMenu& menu, std::optional<QPoint> position)
{
    menu.exec(position.value_or(QCursor::pos()));
}
