/*
 * Finds the font for a one-line display by measuring the locale's widest texts and shrinking the
 * design size. widestTexts fixes one field at a time, given the earlier ones: minute at hour 12,
 * second with that minute, day in December 2000, then year with that day. It then lists all 24
 * hours and 12 months with those values, 36 texts, and fitting steps down a point at a time until
 * they fit.
 */
#include "app/displayfont.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <functional>

namespace DisplayFont {

namespace {

// The value from first to last whose text is widest.
int widestValue(const QFontMetricsF& metrics, int first, int last, const std::function<QString(int)>& textOf)
{
    int widest = first;
    // Starting below zero takes the first value even when every width is zero; a tie keeps the
    // earlier value.
    qreal widestWidth = -1;
    for (int value = first; value <= last; ++value) {
        const qreal width = metrics.horizontalAdvance(textOf(value));
        if (width > widestWidth) {
            widest = value;
            widestWidth = width;
        }
    }
    return widest;
}

bool fits(const QFont& font, int width, const QStringList& texts)
{
    const QFontMetricsF metrics(font);
    return std::all_of(texts.begin(), texts.end(), [&](const QString& text) {
        return std::ceil(metrics.horizontalAdvance(text)) <= width;
    });
}

} // namespace

QStringList widestTexts(const TimeTexts& texts, const QFont& font)
{
    const QFontMetricsF metrics(font);
    const int minute =
        widestValue(metrics, 0, 59, [&](int value) { return texts.timeOfDay(QTime(12, value, 0)); });
    const int second =
        widestValue(metrics, 0, 59, [&](int value) { return texts.timeOfDay(QTime(12, minute, value)); });
    const int day = widestValue(metrics, 1, 28, [&](int value) { return texts.shortDate(QDate(2000, 12, value)); });
    const int year =
        widestValue(metrics, 2000, 2099, [&](int value) { return texts.shortDate(QDate(value, 12, day)); });
    QStringList widest;
    for (int hour = 0; hour < 24; ++hour)
        widest.append(texts.timeOfDay(QTime(hour, minute, second)));
    for (int month = 1; month <= 12; ++month)
        widest.append(texts.shortDate(QDate(year, month, day)));
    return widest;
}

QFont fitting(const QFont& design, int width, const TimeTexts& texts)
{
    const QStringList widest = widestTexts(texts, design);
    QFont font = design;
    // Stops when everything fits or the next step would fall below smallestPoints. From 13.5
    // points it can go down to 6.5, since 5.5 is below 6, so the result may still be too wide.
    while (!fits(font, width, widest) && font.pointSizeF() - 1 >= smallestPoints)
        font.setPointSizeF(font.pointSizeF() - 1);
    return font;
}

} // namespace DisplayFont
