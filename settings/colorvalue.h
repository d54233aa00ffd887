#pragma once

#include <QColor>
#include <QtGlobal>

#include <optional>

// Colour values as stored in pref.ini and written in the window designs:
// 0x00BBGGRR, red in the lowest byte; or 0x800000NN, the desktop's system
// colour number NN.
namespace ColorValue {

constexpr qint64 maxRgb = 0xFFFFFF;
constexpr qint64 systemFlag = 0x80000000;
constexpr int systemColorCount = 25;

constexpr qint32 systemColor(int index)
{
    return static_cast<qint32>(static_cast<quint32>(systemFlag) | static_cast<quint32>(index));
}

constexpr qint32 tooltipBackground = systemColor(24);
constexpr qint32 highlight = systemColor(13);

// Whether the value names a colour, as a plain 32-bit integer would hold it.
bool isValid(qint64 value);

// The colour a valid value names, system colours taken from the
// application palette; empty for any other value.
std::optional<QColor> toColor(qint64 value);

qint32 fromColor(const QColor& color);

} // namespace ColorValue
