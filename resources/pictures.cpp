#include "resources/pictures.h"

#include <QIconEngine>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Pictures {

namespace {

// Pixel art stays sharp: a picture is enlarged only by whole factors, each
// of its pixels a square block, and centred in the box it is drawn in.
class PixelArtEngine : public QIconEngine {
public:
    explicit PixelArtEngine(QList<QImage> drawings)
        : drawings(std::move(drawings))
    {
        // Largest first, so the first that fits is the finest.
        std::sort(this->drawings.begin(), this->drawings.end(),
                  [](const QImage& a, const QImage& b) { return a.width() > b.width(); });
    }

    QIconEngine* clone() const override { return new PixelArtEngine(*this); }

    bool isNull() override { return drawings.isEmpty(); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const QImage& drawing : drawings)
            sizes.append(drawing.size());
        return sizes;
    }

    // Every pixmap fills the box asked for.
    QSize actualSize(const QSize& box, QIcon::Mode, QIcon::State) override { return box; }

    QPixmap pixmap(const QSize& box, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(box, mode, state, 1);
    }

    // The box is in device pixels; scale is the screen's pixels per point.
    QPixmap scaledPixmap(const QSize& box, QIcon::Mode, QIcon::State, qreal scale) override
    {
        return QPixmap::fromImage(inBox(box, scale));
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        const qreal scale = painter->device()->devicePixelRatio();
        QImage image = inBox((QSizeF(rect.size()) * scale).toSize(), scale);
        image.setDevicePixelRatio(scale);
        painter->drawImage(rect.topLeft(), image);
    }

private:
    QImage inBox(const QSize& box, qreal scale) const
    {
        QImage result(box, QImage::Format_ARGB32_Premultiplied);
        result.fill(Qt::transparent);
        if (drawings.isEmpty() || box.isEmpty())
            return result;
        const int room = std::min(box.width(), box.height());
        const QImage& drawing = finestFitting(room);
        const int factor =
            std::clamp(static_cast<int>(std::lround(scale)), 1, std::max(1, room / drawing.width()));
        // Only a box smaller than every drawing shrinks one, still without blending.
        const int side = std::min(room, drawing.width() * factor);
        const QImage scaled = drawing.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QPainter painter(&result);
        painter.drawImage((box.width() - side) / 2, (box.height() - side) / 2, scaled);
        return result;
    }

    const QImage& finestFitting(int room) const
    {
        for (const QImage& drawing : drawings) {
            if (drawing.width() <= room)
                return drawing;
        }
        return drawings.last();
    }

    QList<QImage> drawings;
};

QIcon picture(const char* name)
{
    QImageReader reader(QStringLiteral(":/pictures/%1.ico").arg(QLatin1String(name)));
    QList<QImage> drawings;
    do {
        const QImage drawing = reader.read();
        if (!drawing.isNull())
            drawings.append(drawing.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    } while (reader.jumpToNextImage());
    return QIcon(new PixelArtEngine(std::move(drawings)));
}

} // namespace

QIcon clock()
{
    return picture("clock");
}
QIcon stop()
{
    return picture("stop");
}
QIcon go()
{
    return picture("go");
}
QIcon reset()
{
    return picture("reset");
}
QIcon cancel()
{
    return picture("cancel");
}
QIcon memo()
{
    return picture("memo");
}
QIcon alarmClock()
{
    return picture("alarmclock");
}
QIcon help()
{
    return picture("help");
}
QIcon about()
{
    return picture("about");
}

} // namespace Pictures
