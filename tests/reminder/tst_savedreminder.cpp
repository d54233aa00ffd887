/*
 * Checks ReminderFile against a folder inside a temporary directory. A reminder written and read
 * back comes back equal, a missing file reads as no reminder, and remove leaves no file behind.
 * Damaged contents fail with a message that names the file and the reason, a damaged file can be
 * set aside under a new name, and failed saves name the file or the path in the way. init empties
 * the state folder before each test. writeFile puts raw bytes where ReminderFile looks, and
 * failureOf turns a thrown RuntimeError into text the tests can compare.
 */
#include "files/runtimeerror.h"
#include "reminder/savedreminder.h"

#include "tests/support/savefailure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns the message of the RuntimeError the operation throws, or an empty string when it throws
// nothing; any other exception goes on to the caller.
QString failureOf(const std::function<void()>& operation)
{
    try {
        operation();
        return QString();
    } catch (const RuntimeError& error) {
        return error.message();
    }
}

} // namespace

class TestSavedReminder : public QObject {
    Q_OBJECT

private:
    // One directory serves every test in this object, so init has to clear what an earlier test
    // left in it.
    QTemporaryDir dir;
    // The folder sits two levels deep, and init removes its parent, so roundTrip shows that write
    // makes both levels.
    QString stateFolder() const { return dir.filePath(QStringLiteral("state/tesvorclock")); }
    QString filePath() const { return ReminderFile::path(stateFolder()); }

    // A failing QVERIFY here returns only from this helper; the failure is still recorded against
    // the running test.
    void writeFile(const QByteArray& content) const
    {
        QVERIFY(QDir().mkpath(stateFolder()));
        QFile file(filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

private slots:
    // QTest calls init before every test function and every data row, so each one starts with
    // neither the folder nor the file.
    void init() { QDir(dir.filePath(QStringLiteral("state"))).removeRecursively(); }

    void roundTrip_data()
    {
        QTest::addColumn<SavedReminder>("reminder");
        QTest::newRow("plain") << SavedReminder{QStringLiteral("10:15"), QStringLiteral("Call Anna"),
                                                1797153300000};
        // An empty message together with a zero last field is the smallest reminder, and it must
        // still round-trip.
        QTest::newRow("empty message") << SavedReminder{QStringLiteral("00:00"), QString(), 0};
        // Digits from another script in the alarm time, and quotes, a backslash, line ends,
        // markup, a tab and a character beyond the basic plane in the message, must all come back
        // unchanged.
        QTest::newRow("lines, quotes, markup and other scripts")
            << SavedReminder{QStringLiteral("٠٧:٣٠"),
                             QStringLiteral("\"a\"\\b\n<b>c</b>\t\u00e9\u4e2d\U0001F600\r\n"), 1797153300123};
        QTest::newRow("a megabyte on one line")
            << SavedReminder{QStringLiteral("23:59"), QString(1024 * 1024, u'x'), 1797153300000};
    }

    // Written to the state folder, made where it is missing, and read back.
    void roundTrip()
    {
        QFETCH(SavedReminder, reminder);
        ReminderFile::write(filePath(), reminder);
        // After write has made the folder, others must not be able to read it: the ReadOther bit
        // masks to nothing.
        QCOMPARE(QFile::permissions(stateFolder()) & QFile::ReadOther, QFile::Permissions());
        // Wrapping the expected value in an optional means read has to return a present reminder
        // that is equal in every field.
        QCOMPARE(ReminderFile::read(filePath()), std::optional(reminder));
    }

    // No file is a normal case: read returns nullopt and does not throw.
    void noFileNoReminder() { QCOMPARE(ReminderFile::read(filePath()), std::nullopt); }

    void removedForGood()
    {
        ReminderFile::write(filePath(), {QStringLiteral("10:15"), QString(), 0});
        ReminderFile::remove(filePath());
        QVERIFY(!QFile::exists(filePath()));
        // Removing a file that is already gone must not throw; a throw here fails the test.
        ReminderFile::remove(filePath());
    }

    void damagedShapesAreNamed_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        // Bytes that are not complete JSON expect the reason to go on after an open parenthesis,
        // while the two valid-JSON rows of another shape expect it to end at a full stop.
        QTest::newRow("empty") << QByteArray() << "it is no reminder of TesvorClock (";
        QTest::newRow("cut short") << QByteArray("{\"format\": \"tesvorclock-reminder\", \"mess")
                                   << "it is no reminder of TesvorClock (";
        QTest::newRow("another program's")
            << QByteArray("{\"format\": \"other\"}") << "it is no reminder of TesvorClock.";
        QTest::newRow("a list") << QByteArray("[1, 2]") << "it is no reminder of TesvorClock.";
        // A version other than 1 is named in the message, here as "(2)".
        QTest::newRow("a later version")
            << QByteArray("{\"format\": \"tesvorclock-reminder\", \"version\": 2}")
            << "it is a reminder of another version of TesvorClock (2)";
        QTest::newRow("no alarm time") << QByteArray("{\"format\": \"tesvorclock-reminder\", \"version\": 1, "
                                                     "\"message\": \"\", \"due\": \"2026-12-13T09:15:00Z\"}")
                                       << "its alarm time is missing";
        QTest::newRow("message no text")
            << QByteArray("{\"format\": \"tesvorclock-reminder\", \"version\": 1, \"alarmTime\": \"10:15\", "
                          "\"message\": 3, \"due\": \"2026-12-13T09:15:00Z\"}")
            << "its message is missing";
        QTest::newRow("due no moment")
            << QByteArray("{\"format\": \"tesvorclock-reminder\", \"version\": 1, \"alarmTime\": \"10:15\", "
                          "\"message\": \"\", \"due\": \"tomorrow\"}")
            << "its due moment is no date and time";
    }

    void damagedShapesAreNamed()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        writeFile(content);
        // Only the thrown message matters here: it must start with a prefix that names the file's
        // path and must contain the row's reason.
        const QString message = failureOf([this] { ReminderFile::read(filePath()); });
        QVERIFY2(message.startsWith(QStringLiteral("Cannot read the reminder file %1: ").arg(filePath())),
                 qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
    }

    void setAsideKeepsTheFileUnderANameThatSaysSo()
    {
        writeFile("not a reminder");
        // setAsideMessage takes the file away from its name and returns the given text followed by
        // a sentence that names the new path.
        const QString message = ReminderFile::setAsideMessage(filePath(), QStringLiteral("Cannot read it."));
        QVERIFY(!QFile::exists(filePath()));
        // Exactly one entry in the folder matches the damaged- pattern, so the file is renamed
        // once and not copied.
        const QStringList aside = QDir(stateFolder()).entryList({QStringLiteral("reminder.json.damaged-*")});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(message, QStringLiteral("Cannot read it.\nIt has been set aside as %1; the reminder it held "
                                         "is not armed.")
                              .arg(QDir(stateFolder()).filePath(aside[0])));
        QFile kept(QDir(stateFolder()).filePath(aside[0]));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The set-aside file keeps the original bytes exactly.
        QCOMPARE(kept.readAll(), QByteArray("not a reminder"));
    }

    void failedSaveNamesTheFile()
    {
        writeFile("{}");
        QString message;
        {
            // The braces end cause's lifetime before the message is compared; the expected text
            // says the file is read-only.
            const SaveFailure cause(ReadOnlyFile, stateFolder(), filePath());
            message = cause.messageOf([this] {
                ReminderFile::write(filePath(), {QStringLiteral("10:15"), QString(), 0});
            });
        }
        QCOMPARE(message,
                 QStringLiteral("Cannot save the reminder file %1: the file is read-only.").arg(filePath()));
    }

    void unmakeableFolderIsNamed()
    {
        // An empty file stands where the state folder should be, so write cannot make the folder,
        // and its message names that path as no folder.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("state"))));
        QFile blocker(stateFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString message = failureOf([this] {
            ReminderFile::write(filePath(), {QStringLiteral("10:15"), QString(), 0});
        });
        QCOMPARE(message, QStringLiteral("Cannot save the reminder file %1: %2 is no folder.")
                              .arg(filePath(), stateFolder()));
    }
};

QTEST_GUILESS_MAIN(TestSavedReminder)
#include "tst_savedreminder.moc"
