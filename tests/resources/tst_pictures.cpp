/*
 * Checks the icons that Pictures returns against their .ico resources. Each resource holds the
 * expected sizes, and each image uses at most 16 visible colours. Drawn into a 32-point box at
 * several screen scales, by pixmap and by painting, every icon must equal its 32-pixel image
 * enlarged by a whole factor and centred. drawing32 reads that image, blownUp builds the expected
 * picture, and firstDifference reports the first pixel that does not match.
 */
#include "resources/pictures.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTest>

#include <set>

namespace {

// The name doubles as the resource file name under :/pictures and as part of the row name.
struct NamedPicture {
    const char* name;
    QIcon (*icon)();
};

// One entry per icon; drawnAtWholeFactorsOnly_data crosses these nine with six screen scales,
// giving 54 rows.
const NamedPicture allPictures[] = {
    {"clock", Pictures::clock},           {"stop", Pictures::stop},     {"go", Pictures::go},
    {"reset", Pictures::reset},           {"cancel", Pictures::cancel}, {"memo", Pictures::memo},
    {"alarmclock", Pictures::alarmClock}, {"help", Pictures::help},     {"about", Pictures::about},
};

// Reads the first image in the file, which everyPictureLoadsAtItsSizes requires to be the 32-pixel
// one.
QImage drawing32(const QString& name)
{
    QImageReader reader(QStringLiteral(":/pictures/%1.ico").arg(name));
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// The picture in a box of side pixels: each of its pixels a factor x factor
// block, the whole centred, the rest transparent.
QImage blownUp(const QImage& picture, int side, int factor)
{
    QImage result(side, side, QImage::Format_ARGB32);
    result.fill(Qt::transparent);
    // The enlarged picture is centred: at side 40 with factor 1 the offset is (40 - 32) / 2 = 4,
    // and at side 80 with factor 2 it is (80 - 64) / 2 = 8.
    const int offset = (side - picture.width() * factor) / 2;
    for (int y = 0; y < picture.height() * factor; ++y) {
        // Dividing by factor maps each output pixel back to its source pixel, so source pixel (3,
        // 5) at factor 2 fills the block from x 6 to 7 and y 10 to 11.
        for (int x = 0; x < picture.width() * factor; ++x)
            result.setPixel(offset + x, offset + y, picture.pixel(x / factor, y / factor));
    }
    return result;
}

// The first pixel where the two differ, for the failure message.
QString firstDifference(const QImage& actual, const QImage& expected)
{
    // When the sizes differ, only the actual size is reported, and no pixels are compared.
    if (actual.size() != expected.size())
        return QStringLiteral("size %1 x %2").arg(actual.width()).arg(actual.height());
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            // Both colours print in hex, right-aligned in eight places.
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("pixel %1,%2 is %3, not %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y), 8, 16)
                    .arg(expected.pixel(x, y), 8, 16);
        }
    }
    // An empty result means the images are equal; callers pass when isEmpty holds.
    return QString();
}

} // namespace

class TestPictures : public QObject {
    Q_OBJECT

private slots:
    void everyPictureLoadsAtItsSizes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("sizes");
        // Seven icons hold a 32-pixel and a 16-pixel image in that order; cancel and alarmclock
        // hold only the 32-pixel one.
        const QList<int> both{32, 16};
        for (const char* name : {"clock", "stop", "go", "reset", "memo", "help", "about"})
            QTest::newRow(name) << QString::fromLatin1(name) << both;
        QTest::newRow("cancel") << "cancel" << QList<int>{32};
        QTest::newRow("alarmclock") << "alarmclock" << QList<int>{32};
    }

    void everyPictureLoadsAtItsSizes()
    {
        QFETCH(QString, name);
        QFETCH(QList<int>, sizes);
        QImageReader reader(QStringLiteral(":/pictures/%1.ico").arg(name));
        // The image count must match exactly, so a file with an extra size fails.
        QCOMPARE(reader.imageCount(), sizes.size());
        for (int index = 0; index < sizes.size(); ++index) {
            const int size = sizes[index];
            QVERIFY(reader.jumpToImage(index));
            const QImage image = reader.read();
            QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
            QCOMPARE(image.size(), QSize(size, size));
            // Only pixels with any opacity count, so fully transparent pixels of any colour are
            // ignored by the limit of 16.
            std::set<QRgb> colors;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    if (qAlpha(image.pixel(x, y)) != 0)
                        colors.insert(image.pixel(x, y));
                }
            }
            QVERIFY(colors.size() <= 16);
        }
    }

    // The screen's pixels per point, the box the picture gets there and the
    // whole factor it is drawn at: the nearest that fits, at least 1.
    void drawnAtWholeFactorsOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QIcon>("icon");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("factor");
        struct Screen {
            qreal scale;
            int side;
            int factor;
        };
        // The side is 32 times the scale, and the factor is the largest whole number that fits: at
        // 1.5 the box is 48 and 2 x 32 = 64 does not fit, so the factor is 1; at 2.5 the box is 80
        // and the factor is 2.
        const Screen screens[] = {{1, 32, 1}, {1.25, 40, 1}, {1.5, 48, 1},
                                  {2, 64, 2}, {2.5, 80, 2},  {3, 96, 3}};
        for (const NamedPicture& picture : allPictures) {
            for (const Screen& screen : screens)
                QTest::addRow("%s at %g", picture.name, screen.scale)
                    << QString::fromLatin1(picture.name) << picture.icon() << screen.scale << screen.side
                    << screen.factor;
        }
    }

    void drawnAtWholeFactorsOnly()
    {
        QFETCH(QString, name);
        QFETCH(QIcon, icon);
        QFETCH(qreal, scale);
        QFETCH(int, side);
        QFETCH(int, factor);
        const QImage expected = blownUp(drawing32(name), side, factor);

        // Asked for 32 points at this scale, the pixmap must hold side x side device pixels and
        // still report 32 x 32 points.
        const QPixmap pixmap = icon.pixmap(QSize(32, 32), scale);
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(32, 32));
        const QString pixmapDifference =
            firstDifference(pixmap.toImage().convertToFormat(QImage::Format_ARGB32), expected);
        QVERIFY2(pixmapDifference.isEmpty(), qPrintable(pixmapDifference));

        // Painted, as the buttons draw their pictures.
        QImage painted(side, side, QImage::Format_ARGB32);
        painted.fill(Qt::transparent);
        // The device pixel ratio makes the 32-point rectangle cover all side pixels of the image,
        // as it would on a high-density screen.
        painted.setDevicePixelRatio(scale);
        QPainter painter(&painted);
        icon.paint(&painter, QRect(0, 0, 32, 32));
        painter.end();
        const QString paintedDifference = firstDifference(painted, expected);
        QVERIFY2(paintedDifference.isEmpty(), qPrintable(paintedDifference));
    }

    void goAndStopDiffer()
    {
        // Both are drawn at the default ratio; a null go image would make the inequality pass
        // trivially, so it is checked first.
        const QImage go = Pictures::go().pixmap(32).toImage();
        const QImage stop = Pictures::stop().pixmap(32).toImage();
        QVERIFY(!go.isNull());
        QVERIFY(go != stop);
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
