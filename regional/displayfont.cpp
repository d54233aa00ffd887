#include "regional/displayfont.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <functional>

namespace DisplayFont {

namespace {

// The value from first to last whose text is widest.
int widestValue(const QFontMetricsF& metrics, int first, int last, const std::function<QString(int)>& textOf)
{
    int widest = first;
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

bool allFitInside(const QFont& font, const QSize& room, const QStringList& texts)
{
    return std::all_of(texts.begin(), texts.end(),
                       [&](const QString& text) { return fitsInside(font, room, text); });
}

} // namespace

QStringList widestTexts(const TimeTexts& texts, const QFont& font)
{
    const QFontMetricsF metrics(font);
    const int minute =
        widestValue(metrics, 0, 59, [&](int value) { return texts.timeOfDay(QTime(12, value, 0)); });
    const int second =
        widestValue(metrics, 0, 59, [&](int value) { return texts.timeOfDay(QTime(12, minute, value)); });
    const int day =
        widestValue(metrics, 1, 28, [&](int value) { return texts.shortDate(QDate(2000, 12, value)); });
    const int year =
        widestValue(metrics, 2000, 2099, [&](int value) { return texts.shortDate(QDate(value, 12, day)); });
    QStringList widest;
    for (int hour = 0; hour < 24; ++hour)
        widest.append(texts.timeOfDay(QTime(hour, minute, second)));
    for (int month = 1; month <= 12; ++month)
        widest.append(texts.shortDate(QDate(year, month, day)));
    return widest;
}

bool fitsInside(const QFont& font, const QSize& room, const QString& text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // A run's own bounding box is its font's line box; the glyphs' ink can
    // be smaller, or reach beyond it.
    QRectF ink;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            ink |= run.rawFont().boundingRect(glyphs[i]).translated(positions[i]);
    }
    // Centred as a label centres its one line.
    ink.translate((room.width() - line.naturalTextWidth()) / 2, (room.height() - line.height()) / 2);
    return QRectF(QPointF(0, 0), room).adjusted(1, 1, -1, -1).contains(ink);
}

QFont fitting(const QFont& design, const QSize& room, const TimeTexts& texts)
{
    const QStringList widest = widestTexts(texts, design);
    QFont font = design;
    while (!allFitInside(font, room, widest) && font.pointSizeF() - 1 >= smallestPoints)
        font.setPointSizeF(font.pointSizeF() - 1);
    return font;
}

} // namespace DisplayFont
