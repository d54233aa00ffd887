/*
 * Checks SessionBus::addressWhenUnset, which returns nothing when an address is set, disabled:
 * when no bus file is found, and the bus file in the runtime folder once it exists.
 */
#include "desktop/sessionbus.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSessionBus : public QObject {
    Q_OBJECT

private slots:
    void addressWhenUnset()
    {
        QTemporaryDir runtime;
        const QByteArray folder = QFile::encodeName(runtime.path());
        QCOMPARE(SessionBus::addressWhenUnset("unix:path=/run/user/1000/bus", folder), QByteArray());
        QCOMPARE(SessionBus::addressWhenUnset({}, folder), QByteArray("disabled:"));
        QCOMPARE(SessionBus::addressWhenUnset({}, {}), QByteArray("disabled:"));
        QFile bus(runtime.filePath(QStringLiteral("bus")));
        // Opening for writing creates the file; a plain file is enough for the address to be
        // given.
        QVERIFY(bus.open(QIODevice::WriteOnly));
        QCOMPARE(SessionBus::addressWhenUnset({}, folder), "unix:path=" + folder + "/bus");
    }
};

QTEST_APPLESS_MAIN(TestSessionBus)
#include "tst_sessionbus.moc"
