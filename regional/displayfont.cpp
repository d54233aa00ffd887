#include "regional/displayfont.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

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

QStringList widestTexts(const TimeTexts& texts, const QFont& font, Content content)
{
    const QFontMetricsF metrics(font);
    QStringList widest;
    if (content == Content::TimeOfDay) {
        const int minute =
            widestValue(metrics, 0, 59, [&](int value) { return texts.timeOfDay(QTime(12, value, 0)); });
        const int second =
            widestValue(metrics, 0, 59, [&](int value) { return texts.timeOfDay(QTime(12, minute, value)); });
        for (int hour = 0; hour < 24; ++hour)
            widest.append(texts.timeOfDay(QTime(hour, minute, second)));
    } else {
        const int day =
            widestValue(metrics, 1, 28, [&](int value) { return texts.shortDate(QDate(2000, 12, value)); });
        const int year = widestValue(metrics, 2000, 2099,
                                     [&](int value) { return texts.shortDate(QDate(value, 12, day)); });
        for (int month = 1; month <= 12; ++month)
            widest.append(texts.shortDate(QDate(year, month, day)));
    }
    return widest;
}

bool fitsInside(const QFont& font, const QSize& room, const QString& text)
{
    // Drawn as a label draws its one centred line, with room around it for
    // what reaches out of the box: the pixels lit are what counts, since a
    // glyph's ink can lie beyond its metrics and rasterising widens it.
    const int margin = QFontMetrics(font).height();
    const QRect box(QPoint(margin, margin), room);
    // Opaque, as a window is: text on it may be drawn with subpixels.
    QImage image(room + QSize(2 * margin, 2 * margin), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, text);
    }
    const QRect clear = box.adjusted(1, 1, -1, -1);
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] != white && !clear.contains(x, y))
                return false;
        }
    }
    return true;
}

QFont fitting(const QFont& design, const QSize& room, const TimeTexts& texts, Content content)
{
    const QStringList widest = widestTexts(texts, design, content);
    QFont font = design;
    while (!allFitInside(font, room, widest) && font.pointSizeF() - 1 >= smallestPoints)
        font.setPointSizeF(font.pointSizeF() - 1);
    return font;
}

} // namespace DisplayFont
