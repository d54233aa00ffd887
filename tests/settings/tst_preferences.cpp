/*
 * Tests the preferences reader, writer and locator against a scratch pref.ini in a temporary
 * folder. Each test writes raw bytes through the ScratchFileTest helpers, then calls
 * Preferences::read, write, locate or mayWriteFolder. It checks either the two colour values that
 * come back or the RuntimeError message, which must name the file and give a reason. Save failures
 * come from SaveFailure, which changes permissions for as long as it lives and may run the save in
 * a child process, so the message comes back as text rather than being caught here.
 */
#include "files/runtimeerror.h"
#include "settings/colorvalue.h"
#include "settings/preferences.h"

#include "tests/support/scratchfile.h"
#include "tests/support/savefailure.h"

#include <QDir>
#include <QFile>
#include <QTest>

using Preferences::DisplayColors;

class TestPreferences : public ScratchFileTest {
    Q_OBJECT

private:
    // Returns the message that read throws for the scratch file, or a null string when the read
    // succeeds, so that a test can compare the whole message in one QCOMPARE.
    QString readFailure()
    {
        try {
            Preferences::read(filePath());
            return QString();
        } catch (const RuntimeError& error) {
            return error.message();
        }
    }

    // Builds the exact message for a failure: verb "read" with reason "the file does not exist"
    // gives "Cannot read the preferences file <path>: the file does not exist.", with the full
    // stop added here.
    QString expectedFailure(const QString& verb, const QString& reason) const
    {
        return QStringLiteral("Cannot %1 the preferences file %2: %3.").arg(verb, filePath(), reason);
    }

private slots:
    // Qt runs init before each test function; emptyFolder also removes a folder standing in the
    // file's place, so one test's leftovers never change the next one's result.
    void init() { emptyFolder(); }

    void pathIsBesideTheProgram()
    {
        // The file name is appended with a single separator, so the root folder gives "/pref.ini"
        // rather than "//pref.ini".
        QCOMPARE(Preferences::path(QStringLiteral("/opt/clock")), QStringLiteral("/opt/clock/pref.ini"));
        QCOMPARE(Preferences::path(QStringLiteral("/")), QStringLiteral("/pref.ini"));
    }

    void readsColorValues_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint32>("background");
        QTest::addColumn<qint32>("text");
        QTest::newRow("writer's line") << QByteArray("4210752,255\r\n") << 4210752 << 255;
        QTest::newRow("no line end") << QByteArray("0,16777215") << 0 << 16777215;
        // Only the first two values count: text after the second value, a third value or a second
        // line is ignored.
        QTest::newRow("text after the second value") << QByteArray("1,2,garbage\r\nmore") << 1 << 2;
        QTest::newRow("a third value") << QByteArray("1,2,3\r\n") << 1 << 2;
        QTest::newRow("a second line") << QByteArray("1,2\r\n3,4\r\n") << 1 << 2;
        // A line end separates values as a comma does, so "1\r\n2\r\n3\r\n" yields 1 and 2 and the
        // 3 is never read.
        QTest::newRow("a third value on the second line") << QByteArray("1\r\n2\r\n3\r\n") << 1 << 2;
        // Blanks and tabs around an item are trimmed before it is parsed.
        QTest::newRow("blanks around items") << QByteArray("  10 ,\t20  \r\n") << 10 << 20;
        QTest::newRow("two lines") << QByteArray("10\r\n20\r\n") << 10 << 20;
        QTest::newRow("unix line ends") << QByteArray("10,20\n") << 10 << 20;
        // System colours are negative numbers and are read as they stand.
        QTest::newRow("system colours") << QByteArray("-2147483624,-2147483635\r\n")
                                        << ColorValue::tooltipBackground << ColorValue::highlight;
        // A byte-order mark at the very start of the file is skipped before the first value.
        QTest::newRow("UTF-8 byte-order mark") << QByteArray("\357\273\2774210752,255\r\n") << 4210752 << 255;
        // "1," is 2 bytes, the blanks are readLimit - 3, and "2" is 1 more, so the file is exactly
        // readLimit bytes long. The end of the file then closes the second value at the last byte
        // the reader takes.
        const QByteArray fillsTheReadLimit = "1," + QByteArray(Preferences::readLimit - 3, ' ') + "2";
        QTest::newRow("second value ends the file at the read limit") << fillsTheReadLimit << 1 << 2;
        // Once a line end or a comma closes the second value within the limit, any amount of text
        // after it is ignored.
        QTest::newRow("line end within the read limit, much after it")
            << QByteArray("1,2\r\n" + QByteArray(3 * Preferences::readLimit, 'x')) << 1 << 2;
        QTest::newRow("comma within the read limit, much after it")
            << QByteArray("1,2," + QByteArray(3 * Preferences::readLimit, '7')) << 1 << 2;
    }

    // Writes each row's bytes, reads them back and compares both colours with the row.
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

    // Reasons are matched as substrings of the message, so a row may give only part of the reason,
    // such as "is out of range".
    void rejectsWhatGivesNoTwoColors_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty file") << QByteArray("") << "the file is empty";
        // A file with only blanks and line ends gets its own reason, separate from a file of zero
        // bytes.
        QTest::newRow("only a line end")
            << QByteArray("\r\n") << "the file holds no values, only blanks and line ends";
        QTest::newRow("only blanks") << QByteArray(" \t \r\n  \n")
                                     << "the file holds no values, only blanks and line ends";
        QTest::newRow("one value") << QByteArray("255\r\n") << "the second value is missing";
        // An empty item between two commas counts as a missing value, even though a third value
        // follows.
        QTest::newRow("empty second value") << QByteArray("255,,7\r\n") << "the second value is missing";
        QTest::newRow("empty first value") << QByteArray(",255\r\n") << "the first value is missing";
        QTest::newRow("not a number")
            << QByteArray("abc,255\r\n") << "the first value \"abc\" is not a whole number";
        QTest::newRow("fraction") << QByteArray("1,2.5\r\n")
                                  << "the second value \"2.5\" is not a whole number";
        QTest::newRow("quoted") << QByteArray("\"1\",2\r\n") << "is not a whole number";
        QTest::newRow("blank inside") << QByteArray("1 2,3\r\n") << "\"1 2\" is not a whole number";
        QTest::newRow("lone minus") << QByteArray("-,3\r\n") << "\"-\" is not a whole number";
        // Plain colours run from 0 to 16777215 (0xFFFFFF), so 16777216 is one over the top.
        QTest::newRow("above 0xFFFFFF") << QByteArray("16777216,0\r\n") << "\"16777216\" is out of range";
        QTest::newRow("negative") << QByteArray("0,-1\r\n") << "\"-1\" is out of range";
        // -2147483623 is one above the highest system colour, -2147483624, and the message spells
        // out both allowed ranges.
        QTest::newRow("unknown system colour")
            << QByteArray("-2147483623,0\r\n")
            << "is out of range: a colour is 0 to 16777215, or a system colour -2147483648 to -2147483624";
        // A number too large even for 64 bits is reported as out of range, not as "not a whole
        // number".
        QTest::newRow("beyond 64 bits") << QByteArray("99999999999999999999999,0\r\n") << "is out of range";
        // Offending bytes are shown, each as itself or as an escape.
        const QByteArray nulBytes(6, '\0');
        // Each of the six NUL bytes appears as its own \x00 escape, so the item is still visible
        // in the message.
        QTest::newRow("NUL bytes")
            << nulBytes << "the first value \"\\x00\\x00\\x00\\x00\\x00\\x00\" is not a whole number";
        // A byte-order mark is skipped only at the start of the file. After the comma it is part
        // of the value, and each of its bytes is escaped.
        QTest::newRow("byte-order mark after the comma")
            << QByteArray("1,\357\273\2772\r\n") << "the second value \"\\xEF\\xBB\\xBF2\" is not";
        const QString utf16 =
            QStringLiteral("the file is UTF-16 text; save it as plain text (ASCII or UTF-8)");
        // The explicit length of 8 keeps the embedded zero bytes, which would otherwise end the
        // literal early. A UTF-16 mark in either byte order gets the plain-text advice.
        QTest::newRow("UTF-16 little-endian") << QByteArray("\377\3761\000,\0002\000", 8) << utf16;
        QTest::newRow("UTF-16 big-endian") << QByteArray("\376\377\0001\000,\0002", 8) << utf16;
        // Control bytes are shown as upper-case \xNN escapes.
        QTest::newRow("control character") << QByteArray("1\x07\x1B,2") << "\"1\\x07\\x1B\" is not";
        QTest::newRow("no-break space") << QByteArray("42\xC2\xA0,2") << "\"42\\xC2\\xA0\" is not";
        // The item is "1\" with its quotes. Its quote and backslash are escaped with a backslash,
        // so the quoted item in the message cannot end early.
        QTest::newRow("quote and backslash") << QByteArray("\"1\\\",2") << "\"\\\"1\\\\\\\"\" is not";
        // Printable characters outside ASCII are shown as themselves rather than as escaped bytes.
        QTest::newRow("visible letters stay")
            << QByteArray("\xEF\xBC\x91\xEF\xBC\x92,2") << "\"１２\" is not";
        // The shown item is cut after 24 escapes and ends with "...", which keeps the message
        // short.
        QTest::newRow("long item cut")
            << QByteArray(5000, '\x01') + ",2"
            << "\"" + QString(QStringLiteral("\\x01")).repeated(24) + "...\" is not";
        // Values that run past the read limit are never used cut.
        const QString tooLong =
            QStringLiteral("the file is too long: its values do not end within the first 64 KiB");
        // "4210752," takes 8 bytes and the zeros take 65530 more, so the second value is still
        // open at byte 65536. It is rejected rather than read cut short.
        QTest::newRow("second value cut") << "4210752," + QByteArray(65530, '0') + "255\r\n" << tooLong;
        QTest::newRow("first value cut") << QByteArray(70000, '0') + "1,2\r\n" << tooLong;
        // Blanks up to the limit mean no value even starts within it, which gives the same
        // too-long reason.
        QTest::newRow("blanks up to the limit") << QByteArray(70000, ' ') + "1,2\r\n" << tooLong;
        // These are the same bytes as the accepted read-limit row, plus a line end. Because the
        // file goes on past the limit, the "2" in the last byte might continue, so it is not used.
        QTest::newRow("second value at the limit, line end beyond")
            << "1," + QByteArray(Preferences::readLimit - 3, ' ') + "2\r\n"
            << tooLong;
    }

    // Every row must throw a RuntimeError whose message holds both the file path and the row's
    // reason; QVERIFY2 prints the message when either check fails.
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

    // init has already removed the file, so the read finds nothing there.
    void missingFileIsNamed()
    {
        QCOMPARE(readFailure(),
                 expectedFailure(QStringLiteral("read"), QStringLiteral("the file does not exist")));
    }

    // 5000 bytes of one item must still give a message under 200 characters, which shows that the
    // item is cut.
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

    // write replaces the whole file, including its extra values and second line, with one line
    // "background,text\r\n".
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

    // Whatever write produces, read must turn back into the same two values; the system-colour row
    // covers negative numbers.
    void writtenLineReadsBack()
    {
        QFETCH(qint32, background);
        QFETCH(qint32, text);
        Preferences::write(filePath(), background, text);
        const DisplayColors colors = Preferences::read(filePath());
        QCOMPARE(colors.background, background);
        QCOMPARE(colors.text, text);
    }

    // Beside the program where the user may write its folder, otherwise the
    // user's own file once there is one; the first save makes it.
    void locateReadsAndSavesTheRightFile_data()
    {
        using Preferences::Owner;
        // Each row gives whether the program folder is writable and whether the user's own file
        // exists, then the expected Location. That Location is the path and owner to read,
        // followed by the path and owner to save.
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("userFileExists");
        QTest::addColumn<Preferences::Location>("location");
        const QString beside = QStringLiteral("/opt/clock/pref.ini");
        const QString own = QStringLiteral("/home/ann/.config/tesvorclock/pref.ini");
        QTest::newRow("writable program folder")
            << true << true << Preferences::Location{beside, Owner::Program, beside, Owner::Program};
        // On a shared install without an own file, the file beside the program is read, but the
        // first save goes to the user's file.
        QTest::newRow("shared install, no own file yet")
            << false << false << Preferences::Location{beside, Owner::Program, own, Owner::User};
        QTest::newRow("shared install, own file")
            << false << true << Preferences::Location{own, Owner::User, own, Owner::User};
    }

    // locate takes only paths and the two flags, so every case is checked without touching the
    // disk.
    void locateReadsAndSavesTheRightFile()
    {
        QFETCH(bool, writable);
        QFETCH(bool, userFileExists);
        QFETCH(Preferences::Location, location);
        QCOMPARE(Preferences::locate(QStringLiteral("/opt/clock"),
                                     QStringLiteral("/home/ann/.config/tesvorclock"), writable,
                                     userFileExists),
                 location);
    }

    // Root may write anywhere; another user may not write a folder of
    // root's with mode 755.
    void mayWriteFolderAsksTheSystem()
    {
        // The temporary folder belongs to the test's user and is writable, and a folder that does
        // not exist gives false.
        QCOMPARE(Preferences::mayWriteFolder(dir.path()), true);
        QCOMPARE(Preferences::mayWriteFolder(dir.filePath(QStringLiteral("missing"))), false);
        // Asking as a different user needs a process that can switch to nobody, which only root
        // can do.
        if (geteuid() != 0)
            QSKIP("only root can ask as another user");
        // Adding read and search for others lets nobody reach the folder, so the only refusal left
        // is the missing write permission that ReadOnlyDirectory sets.
        QFile::setPermissions(dir.path(),
                              QFile::permissions(dir.path()) | QFile::ReadOther | QFile::ExeOther);
        const SaveFailure asNobody(ReadOnlyDirectory, dir.path(), filePath());
        // The check runs as nobody in a child process, so its answer crosses back as a message:
        // throwing turns false into "refused", while true gives an empty string.
        const QString answer = asNobody.messageOf([this] {
            if (!Preferences::mayWriteFolder(dir.path()))
                throw std::runtime_error("refused");
        });
        QCOMPARE(answer, QStringLiteral("refused"));
    }

    // With Owner::User the message says "your preferences file" instead of "the preferences file".
    void userFileIsNamedAsTheUsers()
    {
        writeFile("1,\r\n");
        try {
            Preferences::read(filePath(), Preferences::Owner::User);
            QFAIL("read accepted the content");
        } catch (const RuntimeError& error) {
            QCOMPARE(error.message(),
                     QStringLiteral("Cannot read your preferences file %1: the second value is missing.")
                         .arg(filePath()));
        }
    }

    // The missing config folders are made by write. They are removed afterwards, because
    // emptyFolder clears only files and the pref.ini path.
    void savingTheUserFileMakesItsFolder()
    {
        const QString own = dir.filePath(QStringLiteral("config/tesvorclock/pref.ini"));
        Preferences::write(own, 1, 2, Preferences::Owner::User);
        QCOMPARE(Preferences::read(own, Preferences::Owner::User), (DisplayColors{1, 2}));
        QDir(dir.filePath(QStringLiteral("config"))).removeRecursively();
    }

    // The careful-file unit says why; the message says which file.
    void failedSaveNamesTheFile()
    {
        // ReadOnlyFile denies writing even to root, so the save runs in this process. The inner
        // block ends the SaveFailure, restoring permissions before the message and file are
        // checked.
        const QByteArray old("4210752,255\r\n");
        writeFile(old);
        QString message;
        {
            const SaveFailure cause(ReadOnlyFile, dir.path(), filePath());
            message = cause.messageOf([this] { Preferences::write(filePath(), 1, 2); });
        }
        QCOMPARE(message, expectedFailure(QStringLiteral("save"), QStringLiteral("the file is read-only")));
        // A failed save must leave the previous bytes untouched.
        QCOMPARE(fileBytes(), old);
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
