#pragma once

#include <QChar>
#include <QString>

// Reads Qt's date-time format language (quoted literals, runs of one
// pattern letter) to derive the formats a wall clock needs.
namespace TimeFormat {

// Hours, minutes, seconds and the day-period marker of the long time
// format, without its time zone and the text that only framed the zone;
// built from the short format plus seconds where the long one lacks a field.
QString timeOfDay(const QString& longFormat, const QString& shortFormat);

// The one character between hour and minute in the short time format; ":"
// where the format puts letters, blanks or more than one character there.
QChar separator(const QString& shortFormat);

} // namespace TimeFormat
