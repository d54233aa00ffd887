#pragma once

#include "app/timetexts.h"

#include <QFont>
#include <QStringList>

// The font of a display that shows the time of day and the date in one
// line: as large as designed, smaller only where the locale's texts need it.
namespace DisplayFont {

// Below this the display would no longer be read at a glance.
inline constexpr qreal smallestPoints = 6;

// The times of day and dates of the locale that take the most room in the
// font: each field at its widest value, every hour and month.
QStringList widestTexts(const TimeTexts& texts, const QFont& font);

// The design font, shrunk in whole points just as far as the widest texts
// need to fit into the width, in logical pixels.
QFont fitting(const QFont& design, int width, const TimeTexts& texts);

} // namespace DisplayFont
