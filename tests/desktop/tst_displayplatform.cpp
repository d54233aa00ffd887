#include "desktop/displayplatform.h"

#include <QTest>

class TestDisplayPlatform : public QObject {
    Q_OBJECT

private slots:
    void prefersTheXServerUnlessTheUserChose_data()
    {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<QByteArray>("qpaPlatform");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("preferred");
        const QByteArray xFirst = "xcb;wayland";
        QTest::newRow("X session") << QList<QByteArray>{} << QByteArray() << QByteArray(":0") << xFirst;
        QTest::newRow("Wayland session with XWayland")
            << QList<QByteArray>{} << QByteArray() << QByteArray(":1") << xFirst;
        QTest::newRow("other arguments")
            << QList<QByteArray>{"-style", "fusion"} << QByteArray() << QByteArray(":0") << xFirst;
        QTest::newRow("no X server") << QList<QByteArray>{} << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("user's variable")
            << QList<QByteArray>{} << QByteArray("wayland") << QByteArray(":0") << QByteArray();
        QTest::newRow("-platform") << QList<QByteArray>{"-platform", "wayland"} << QByteArray()
                                   << QByteArray(":0") << QByteArray();
        QTest::newRow("--platform") << QList<QByteArray>{"--platform", "wayland"} << QByteArray()
                                    << QByteArray(":0") << QByteArray();
    }

    void prefersTheXServerUnlessTheUserChose()
    {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(QByteArray, qpaPlatform);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, preferred);
        QCOMPARE(DisplayPlatform::preferred(arguments, qpaPlatform, display), preferred);
    }
};

QTEST_APPLESS_MAIN(TestDisplayPlatform)
#include "tst_displayplatform.moc"
