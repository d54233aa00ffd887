/*
 * Opens the platform colour chooser on Color or on white, and stores a confirmed choice back into
 * Color.
 */
#include "runtime/commondialog.h"

#include "runtime/platform.h"
#include "settings/colorvalue.h"

bool CommonDialog::ShowColor()
{
    // Without cdlCCRGBInit it opens on white; a Color that cannot convert opens on black.
    const QColor initial =
        (Flags & cdlCCRGBInit) ? ColorValue::toColor(Color).value_or(Qt::black) : QColor(Qt::white);
    const auto chosen = platform.chooseColor(owner, initial, (Flags & cdlCCShowHelp) != 0);
    if (chosen)
        Color = ColorValue::fromColor(*chosen);
    return chosen.has_value();
}
