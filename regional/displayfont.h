#pragma once

#include "regional/timetexts.h"

#include <QFont>
#include <QSize>
#include <QStringList>

// The font of a display that shows the time of day or the date in one
// centred line: as large as designed, smaller only where the locale's
// texts of what it shows need it.
namespace DisplayFont {

enum class Content { TimeOfDay, Date };

// Below this the display would no longer be read at a glance.
inline constexpr qreal smallestPoints = 6;

// The times of day, or the dates, of the locale that take the most room in
// the font: each field at its widest value, every hour or month.
QStringList widestTexts(const TimeTexts& texts, const QFont& font, Content content);

// Whether every pixel the text lights, centred in the room, keeps a pixel
// clear of its edges: scripts whose marks reach beyond the line, or a line
// taller than the room, are cut otherwise.
bool fitsInside(const QFont& font, const QSize& room, const QString& text);

// The design font, shrunk in whole points just as far as the widest texts
// of the content need to fit into the room, in logical pixels.
QFont fitting(const QFont& design, const QSize& room, const TimeTexts& texts, Content content);

} // namespace DisplayFont
