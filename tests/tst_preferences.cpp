/*
 * Tests the preferences reader and writer on a pref.ini in a temporary folder, with its own
 * helpers to write and read the raw bytes. Each test writes content, calls Preferences::read or
 * write, and checks the colours that come back, the exact bytes written, or the RuntimeError
 * message, which must name the file and give a reason. Failed saves are set up with SaveFailure
 * inside a scope, so permissions are restored before the file is inspected.
 */
#include "app/colorvalue.h"
#include "app/runtimeerror.h"
#include "clock/preferences.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "tests/savefailure.h"

#include <QDir>

using Preferences::DisplayColors;

class TestPreferences : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString filePath() const { return dir.filePath(QStringLiteral("pref.ini")); }

    void writeFile(const QByteArray& content)
    {
        QFile file(filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QByteArray fileBytes() const
    {
        QFile file(filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

private slots:
    // Only the file is removed before each test, which leaves the folder itself in place.
    void init() { QFile::remove(filePath()); }

    void pathIsBesideTheProgram()
    {
        QCOMPARE(Preferences::path(QStringLiteral("/opt/clock")), QStringLiteral("/opt/clock/pref.ini"));
        QCOMPARE(Preferences::path(QStringLiteral("/")), QStringLiteral("/pref.ini"));
    }

    void readsColorValues_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint32>("background");
        QTest::addColumn<qint32>("text");
        // Only the first two values count. Line ends separate values as commas do, and blanks
        // around items are trimmed.
        QTest::newRow("writer's line") << QByteArray("4210752,255\r\n") << 4210752 << 255;
        QTest::newRow("no line end") << QByteArray("0,16777215") << 0 << 16777215;
        QTest::newRow("text after the second value") << QByteArray("1,2,garbage\r\nmore") << 1 << 2;
        QTest::newRow("blanks around items") << QByteArray("  10 ,\t20  \r\n") << 10 << 20;
        QTest::newRow("two lines") << QByteArray("10\r\n20\r\n") << 10 << 20;
        QTest::newRow("unix line ends") << QByteArray("10,20\n") << 10 << 20;
        // System colours are negative numbers that are read as they stand.
        QTest::newRow("system colours") << QByteArray("-2147483624,-2147483635\r\n")
                                        << ColorValue::tooltipBackground << ColorValue::highlight;
    }

    void readsColorValues()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint32, background);
        QFETCH(qint32, text);
        writeFile(content);
        const DisplayColors colors = Preferences::read(filePath());
        QCOMPARE(colors.background, background);
        QCOMPARE(colors.text, text);
    }

    // Reasons are matched as substrings, so a row may give only part of the message.
    void rejectsWhatGivesNoTwoColors_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty file") << QByteArray("") << "the file is empty";
        // A file holding only a line end is reported as empty, like a file of zero bytes.
        QTest::newRow("only a line end") << QByteArray("\r\n") << "the file is empty";
        QTest::newRow("one value") << QByteArray("255\r\n") << "the second value is missing";
        QTest::newRow("empty second value") << QByteArray("255,,7\r\n") << "the second value is missing";
        QTest::newRow("empty first value") << QByteArray(",255\r\n") << "the first value is missing";
        QTest::newRow("not a number")
            << QByteArray("abc,255\r\n") << "the first value \"abc\" is not a whole number";
        QTest::newRow("fraction") << QByteArray("1,2.5\r\n")
                                  << "the second value \"2.5\" is not a whole number";
        QTest::newRow("quoted") << QByteArray("\"1\",2\r\n") << "is not a whole number";
        QTest::newRow("blank inside") << QByteArray("1 2,3\r\n") << "\"1 2\" is not a whole number";
        QTest::newRow("lone minus") << QByteArray("-,3\r\n") << "\"-\" is not a whole number";
        // Plain colours run from 0 to 16777215, so 16777216 is one over, and any negative value
        // that is not a system colour is out of range.
        QTest::newRow("above 0xFFFFFF") << QByteArray("16777216,0\r\n") << "\"16777216\" is out of range";
        QTest::newRow("negative") << QByteArray("0,-1\r\n") << "\"-1\" is out of range";
        QTest::newRow("unknown system colour") << QByteArray("-2147483623,0\r\n") << "is out of range";
        QTest::newRow("beyond 64 bits") << QByteArray("99999999999999999999999,0\r\n") << "is out of range";
    }

    // Each row must throw a RuntimeError whose message contains both the path and the row's
    // reason.
    void rejectsWhatGivesNoTwoColors()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        writeFile(content);
        try {
            Preferences::read(filePath());
            QFAIL("read accepted the content");
        } catch (const RuntimeError& error) {
            QVERIFY2(error.message().contains(filePath()), qPrintable(error.message()));
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        }
    }

    // The message is compared in full, path and full stop included.
    void missingFileIsNamed()
    {
        try {
            Preferences::read(filePath());
            QFAIL("read a file that is not there");
        } catch (const RuntimeError& error) {
            QCOMPARE(error.message(),
                     QStringLiteral("Cannot read the preferences file %1: the file does not exist.")
                         .arg(filePath()));
        }
    }

    // 5000 bytes of one item must still give a message under 200 characters.
    void longItemIsShortenedInTheMessage()
    {
        writeFile(QByteArray(5000, 'x') + ",1\r\n");
        try {
            Preferences::read(filePath());
            QFAIL("read accepted the content");
        } catch (const RuntimeError& error) {
            QVERIFY(error.message().size() < 200);
        }
    }

    // Extra values and lines are dropped: the file becomes exactly one line.
    void writesTheExactLine()
    {
        writeFile("1,2,left over\r\nsecond line\r\n");
        Preferences::write(filePath(), QVariant(4210752), QVariant(65280));
        QCOMPARE(fileBytes(), QByteArray("4210752,65280\r\n"));
    }

    void writtenLineReadsBack_data()
    {
        QTest::addColumn<qint32>("background");
        QTest::addColumn<qint32>("text");
        QTest::newRow("black on white") << 16777215 << 0;
        QTest::newRow("system colours") << ColorValue::tooltipBackground << ColorValue::highlight;
    }

    void writtenLineReadsBack()
    {
        QFETCH(qint32, background);
        QFETCH(qint32, text);
        Preferences::write(filePath(), background, text);
        const DisplayColors colors = Preferences::read(filePath());
        QCOMPARE(colors.background, background);
        QCOMPARE(colors.text, text);
    }

    // init removed the file, so write must create it with the single line.
    void deletedFileIsCreatedAnew()
    {
        QVERIFY(!QFile::exists(filePath()));
        Preferences::write(filePath(), 1, 2);
        QCOMPARE(fileBytes(), QByteArray("1,2\r\n"));
    }

    // Failure kinds are carried as int and cast back in the test.
    void failedSaveKeepsTheOldLine_data()
    {
        QTest::addColumn<int>("failure");
        QTest::newRow("read-only directory") << int(ReadOnlyDirectory);
        QTest::newRow("read-only file") << int(ReadOnlyFile);
        QTest::newRow("disk full") << int(DiskFull);
    }

    void failedSaveKeepsTheOldLine()
    {
        QFETCH(int, failure);
        // Some failure kinds do not hold for every user, and the test is skipped where
        // bindsThisUser says the failure would not hold.
        if (!SaveFailure::bindsThisUser(SaveFailureKind(failure)))
            QSKIP("permissions do not stop root");
        const QByteArray old("4210752,255\r\n");
        writeFile(old);
        QString message;
        {
            // The block ends the SaveFailure, restoring permissions, before the file and folder
            // are inspected.
            const SaveFailure cause(SaveFailureKind(failure), dir.path(), filePath());
            try {
                Preferences::write(filePath(), 1, 2);
            } catch (const RuntimeError& error) {
                message = error.message();
            }
        }
        // Only the prefix is checked, because the reason after it depends on the kind of failure.
        QVERIFY2(message.startsWith(QStringLiteral("Cannot save the preferences file %1: ").arg(filePath())),
                 qPrintable(message));
        QCOMPARE(fileBytes(), old);
        // Apart from the old bytes, the folder must hold no file other than pref.ini after the
        // failed save.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("pref.ini")});
    }
};

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
