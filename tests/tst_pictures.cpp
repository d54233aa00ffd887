/*
 * Checks the bundled icon resources and the icons built from them. Each .ico must hold exactly the
 * listed image sizes, in order, with at most 16 distinct colours among its pixels that are not
 * fully transparent. Separately, the go and stop icons must render differently at 32 pixels.
 */
#include "resources/pictures.h"

#include <QImage>
#include <QImageReader>
#include <QTest>

#include <set>

class TestPictures : public QObject {
    Q_OBJECT

private slots:
    // Most pictures carry a 32 and a 16 pixel image in that order; cancel and alarmclock carry
    // only 32.
    void everyPictureLoadsAtItsSizes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("sizes");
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
        QCOMPARE(reader.imageCount(), sizes.size());
        for (int index = 0; index < sizes.size(); ++index) {
            const int size = sizes[index];
            QVERIFY(reader.jumpToImage(index));
            const QImage image = reader.read();
            QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
            QCOMPARE(image.size(), QSize(size, size));
            // Fully transparent pixels are left out, so their colour values never count toward the
            // limit.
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

    void goAndStopDiffer()
    {
        const QImage go = Pictures::go().pixmap(32).toImage();
        const QImage stop = Pictures::stop().pixmap(32).toImage();
        QVERIFY(!go.isNull());
        // Checks that the go and stop icons are distinct pictures.
        QVERIFY(go != stop);
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
