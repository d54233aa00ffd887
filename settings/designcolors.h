#pragma once

#include <QtGlobal>

// The colours the window designs use, as colour values 0x00BBGGRR.
namespace DesignColor {

constexpr qint32 black = 0x00000000;
constexpr qint32 darkRed = 0x00000080;
constexpr qint32 red = 0x000000FF;
constexpr qint32 darkGreen = 0x00008000;
constexpr qint32 darkBlue = 0x00C00000;
constexpr qint32 darkOrange = 0x000040C0;
constexpr qint32 orange = 0x000080FF;
constexpr qint32 lightOrange = 0x0080C0FF;
constexpr qint32 paleOrange = 0x00C0E0FF;
constexpr qint32 teal = 0x00C0C000;
constexpr qint32 darkGrey = 0x00404040;
constexpr qint32 grey = 0x00808080;

} // namespace DesignColor
