/*
 * Turns a colour into the plain words a person would use. It converts the colour to HSL and names
 * grey, near-black and near-white colours by lightness alone. For other colours it takes a hue
 * family from a table, using the first bound the hue lies under. It then renames dark oranges and
 * yellows and adds words such as dark, pale, light or greyish.
 */
#include "runtime/colorname.h"

#include <array>

namespace ColorName {

namespace {

struct HueName {
    int below; // degrees
    const char* name;
};

// Hue families from red round the circle; the last one closes it at red.
constexpr std::array<HueName, 13> hues{{{15, "red"},
                                        {40, "orange"},
                                        {65, "yellow"},
                                        {90, "yellow green"},
                                        {150, "green"},
                                        {175, "turquoise"},
                                        {195, "cyan"},
                                        {225, "sky blue"},
                                        {255, "blue"},
                                        {285, "violet"},
                                        {315, "magenta"},
                                        {345, "pink"},
                                        {360, "red"}}};

QString hueName(int hue)
{
    // The bounds rise in order, so the first one above the hue wins: hue 100 passes 15, 40, 65 and
    // 90 and lands in green.
    for (const HueName& family : hues) {
        if (hue < family.below)
            return QString::fromLatin1(family.name);
    }
    // Only a hue of 360 or more gets past the table.
    return QStringLiteral("red");
}

QString greyName(double lightness)
{
    if (lightness < 0.12)
        return QStringLiteral("black");
    if (lightness < 0.4)
        return QStringLiteral("dark grey");
    if (lightness < 0.65)
        return QStringLiteral("grey");
    if (lightness < 0.92)
        return QStringLiteral("light grey");
    return QStringLiteral("white");
}

} // namespace

QString of(const QColor& color)
{
    const QColor hsl = color.toHsl();
    const double lightness = hsl.lightnessF();
    const double saturation = hsl.hslSaturationF();
    // hslHue is -1 for a colour with no hue. That case, weak saturation or lightness near either
    // end falls to the grey scale.
    if (hsl.hslHue() < 0 || saturation < 0.15 || lightness < 0.06 || lightness > 0.97)
        return greyName(lightness);
    const QString hue = hueName(hsl.hslHue());
    // Dark oranges and yellows are seen as colours of their own.
    if (lightness < 0.4 && hue == QLatin1String("orange"))
        return QStringLiteral("brown");
    if (lightness < 0.4 && hue == QLatin1String("yellow"))
        return QStringLiteral("olive");
    QString name = hue;
    if (saturation < 0.35)
        name = QStringLiteral("greyish ") + name;
    // Dark takes precedence over light or pale, and a greyish dark colour keeps both words, as in
    // "dark greyish blue".
    if (lightness < 0.3)
        return QStringLiteral("dark ") + name;
    // A light, strong red reads as pink: hue 350 at lightness 0.8 gives "pink", not "light red".
    if (lightness > 0.7 && saturation >= 0.35 && hue == QLatin1String("red"))
        return QStringLiteral("pink");
    if (lightness > 0.7)
        return (saturation < 0.35 ? QStringLiteral("pale ") : QStringLiteral("light ")) + hue;
    return name;
}

} // namespace ColorName
