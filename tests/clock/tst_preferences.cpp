/*
 * Tests Preferences::path, read and write against a real pref.ini in a temporary folder. read must
 * return two colour values or throw a RuntimeError whose message names the file and a reason.
 * write must replace the file with one CRLF-ended line, keeping its owner and mode and leaving no
 * temporaries. Helper code makes special files (FIFO, socket, folder, links to devices), and
 * BlockingWatch releases a reader stuck opening a FIFO, so a blocking open fails a check instead
 * of hanging. init empties the folder before every test, and SaveFailure arranges the conditions
 * under which a save must fail.
 */
#include "app/colorvalue.h"
#include "app/runtimeerror.h"
#include "clock/preferences.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "tests/savefailure.h"

#include <QDir>
#include <QDirIterator>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

using Preferences::DisplayColors;

namespace {

// Kinds of non-regular file that read and write must refuse. They travel through the test data as
// ints.
enum SpecialFile { Fifo, Socket, Folder, CharacterDevice, BlockDevice };

// Walks /dev and returns the first entry that stat reports as a block device, or an empty string
// when there is none, which makes the block-device row skip.
QString firstBlockDevice()
{
    for (QDirIterator devices(QStringLiteral("/dev"), QDir::System); devices.hasNext();) {
        struct stat status {};
        if (stat(QFile::encodeName(devices.next()).constData(), &status) == 0 && S_ISBLK(status.st_mode))
            return devices.filePath();
    }
    return QString();
}

// Puts a file of the kind at the path; false if the system has none to offer.
bool makeSpecialFile(SpecialFile kind, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Fifo:
        // Mode 0644 is enough for the test itself to open the FIFO.
        return mkfifo(name.constData(), 0644) == 0;
    case Socket: {
        // Binding an AF_UNIX socket to the path leaves a socket file there. The descriptor is
        // closed at once, but the file stays. qstrncpy cuts the path to the size of sun_path.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
        const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound = bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(listening);
        return bound;
    }
    case Folder:
        return QDir().mkdir(path);
    case CharacterDevice:
        // A link to /dev/null: the expected reason says character device, so read judges the
        // link's target, not the link.
        return QFile::link(QStringLiteral("/dev/null"), path);
    case BlockDevice: {
        const QString device = firstBlockDevice();
        // With no block device in /dev this gives false, and the test skips.
        return !device.isEmpty() && QFile::link(device, path);
    }
    }
    // Reached only for a value outside the enumeration.
    return false;
}

// A reader that blocks on a FIFO would hang the test: after a while this
// opens the other end, which lets the reader go on, and says so.
class BlockingWatch {
public:
    // The thread waits up to 10 seconds for stop(). If stop has not come by then, it records
    // blocked and opens the FIFO's write end without blocking, which lets a reader blocked in open
    // go on.
    explicit BlockingWatch(const QString& fifo)
        : watch([this, name = QFile::encodeName(fifo)] {
            std::unique_lock lock(mutex);
            // The predicate form copes both with spurious wakeups and with a stop that came before
            // the wait began.
            if (finished.wait_for(lock, std::chrono::seconds(10), [this] { return done; }))
                return;
            blocked = true;
            const int writer = open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                close(writer);
        })
    {
    }

    // Whether the reader had to be let go.
    bool stop()
    {
        {
            const std::lock_guard lock(mutex);
            // done is set under the mutex, so the thread cannot check the predicate, miss the
            // change and then sleep out the full ten seconds.
            done = true;
        }
        finished.notify_one();
        // Joining before reading blocked makes its value final and ensures the thread has ended
        // before the object goes.
        watch.join();
        return blocked;
    }

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool blocked = false;
    // Declared last so that it is built after mutex, finished, done and blocked, which the thread
    // uses as soon as it runs.
    std::thread watch;
};

} // namespace

class TestPreferences : public QObject {
    Q_OBJECT

private:
    // One temporary folder serves every test of this object and goes away with it.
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

    // An empty result means read accepted the file.
    QString readFailure()
    {
        try {
            Preferences::read(filePath());
            return QString();
        } catch (const RuntimeError& error) {
            return error.message();
        }
    }

    QString expectedFailure(const QString& verb, const QString& reason) const
    {
        // For example, verb "read" and reason "the file does not exist" give "Cannot read the
        // preferences file <path>: the file does not exist."
        return QStringLiteral("Cannot %1 the preferences file %2: %3.").arg(verb, filePath(), reason);
    }

    // QDir::System makes FIFOs, sockets, devices and dangling links appear in the listing too.
    QStringList filesBeside() const { return QDir(dir.path()).entryList(QDir::Files | QDir::System); }

private slots:
    void init()
    {
        // Clears a folder left under the file's name; the loop below then removes every file-like
        // entry, links and FIFOs included.
        QDir(filePath()).removeRecursively();
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::System))
            QFile::remove(dir.filePath(name));
    }

    void pathIsBesideTheProgram()
    {
        // The name is joined to the folder without doubling the slash, even for the root folder.
        QCOMPARE(Preferences::path(QStringLiteral("/opt/clock")), QStringLiteral("/opt/clock/pref.ini"));
        QCOMPARE(Preferences::path(QStringLiteral("/")), QStringLiteral("/pref.ini"));
    }

    void readsColorValues_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint32>("background");
        QTest::addColumn<qint32>("text");
        // Each row gives the file's bytes and the two values read must return.
        QTest::newRow("writer's line") << QByteArray("4210752,255\r\n") << 4210752 << 255;
        QTest::newRow("no line end") << QByteArray("0,16777215") << 0 << 16777215;
        QTest::newRow("text after the second value") << QByteArray("1,2,garbage\r\nmore") << 1 << 2;
        QTest::newRow("blanks around items") << QByteArray("  10 ,\t20  \r\n") << 10 << 20;
        // A line end separates the items as well as a comma does.
        QTest::newRow("two lines") << QByteArray("10\r\n20\r\n") << 10 << 20;
        QTest::newRow("unix line ends") << QByteArray("10,20\n") << 10 << 20;
        QTest::newRow("system colours") << QByteArray("-2147483624,-2147483635\r\n")
                                        << ColorValue::tooltipBackground << ColorValue::highlight;
        QTest::newRow("UTF-8 byte-order mark") << QByteArray("\357\273\2774210752,255\r\n") << 4210752 << 255;
        // The bytes are "1,", then readLimit-3 spaces, then "2", so readLimit bytes in all. The
        // second value ends exactly at the file's end at the limit, and is accepted.
        const QByteArray fillsTheReadLimit = "1," + QByteArray(Preferences::readLimit - 3, ' ') + "2";
        QTest::newRow("second value ends the file at the read limit") << fillsTheReadLimit << 1 << 2;
        // In these two rows the first line or the first two items end well within the limit, so
        // whatever follows, however long, is not read.
        QTest::newRow("line end within the read limit, much after it")
            << QByteArray("1,2\r\n" + QByteArray(3 * Preferences::readLimit, 'x')) << 1 << 2;
        QTest::newRow("comma within the read limit, much after it")
            << QByteArray("1,2," + QByteArray(3 * Preferences::readLimit, '7')) << 1 << 2;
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

    void rejectsWhatGivesNoTwoColors_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        // Each row gives the bytes and a part of the message that must follow the path.
        QTest::newRow("empty file") << QByteArray("") << "the file is empty";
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
        // Plain values run up to 0xFFFFFF; negative values pass only when they match a known
        // system colour.
        QTest::newRow("above 0xFFFFFF") << QByteArray("16777216,0\r\n") << "\"16777216\" is out of range";
        QTest::newRow("negative") << QByteArray("0,-1\r\n") << "\"-1\" is out of range";
        QTest::newRow("unknown system colour") << QByteArray("-2147483623,0\r\n") << "is out of range";
        QTest::newRow("beyond 64 bits") << QByteArray("99999999999999999999999,0\r\n") << "is out of range";
        // Offending bytes are shown, each as itself or as an escape.
        const QByteArray nulBytes(6, '\0');
        // Six NUL bytes show as six \x00 escapes inside quotes.
        QTest::newRow("NUL bytes")
            << nulBytes << "the first value \"\\x00\\x00\\x00\\x00\\x00\\x00\" is not a whole number";
        QTest::newRow("byte-order mark after the comma")
            << QByteArray("1,\357\273\2772\r\n") << "the second value \"\\xEF\\xBB\\xBF2\" is not";
        const QString utf16 =
            QStringLiteral("the file is UTF-16 text; save it as plain text (ASCII or UTF-8)");
        // The size is given because the bytes hold NULs, which would end a C string early.
        QTest::newRow("UTF-16 little-endian") << QByteArray("\377\3761\000,\0002\000", 8) << utf16;
        QTest::newRow("UTF-16 big-endian") << QByteArray("\376\377\0001\000,\0002", 8) << utf16;
        QTest::newRow("control character") << QByteArray("1\x07\x1B,2") << "\"1\\x07\\x1B\" is not";
        QTest::newRow("no-break space") << QByteArray("42\xC2\xA0,2") << "\"42\\xC2\\xA0\" is not";
        QTest::newRow("quote and backslash") << QByteArray("\"1\\\",2") << "\"\\\"1\\\\\\\"\" is not";
        QTest::newRow("visible letters stay")
            << QByteArray("\xEF\xBC\x91\xEF\xBC\x92,2") << "\"１２\" is not";
        // 5000 bytes of \x01 show as just 24 escapes followed by "...", keeping the message short.
        QTest::newRow("long item cut")
            << QByteArray(5000, '\x01') + ",2"
            << "\"" + QString(QStringLiteral("\\x01")).repeated(24) + "...\" is not";
        // Values that run past the read limit are never used cut.
        const QString tooLong =
            QStringLiteral("the file is too long: its values do not end within the first 64 KiB");
        // The second value starts before the limit and its digits run past it, so it is refused
        // rather than read cut.
        QTest::newRow("second value cut") << "4210752," + QByteArray(65530, '0') + "255\r\n" << tooLong;
        QTest::newRow("first value cut") << QByteArray(70000, '0') + "1,2\r\n" << tooLong;
        QTest::newRow("blanks up to the limit") << QByteArray(70000, ' ') + "1,2\r\n" << tooLong;
        // These are the bytes of the accepted limit row plus a line end. The value reaches the
        // limit with more bytes after it, so read cannot know it ended, and refuses.
        QTest::newRow("second value at the limit, line end beyond")
            << "1," + QByteArray(Preferences::readLimit - 3, ' ') + "2\r\n"
            << tooLong;
    }

    void rejectsWhatGivesNoTwoColors()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        writeFile(content);
        try {
            Preferences::read(filePath());
            QFAIL("read accepted the content");
        } catch (const RuntimeError& error) {
            // The message must hold both the path and the reason.
            QVERIFY2(error.message().contains(filePath()), qPrintable(error.message()));
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        }
    }

    void missingFileIsNamed()
    {
        QCOMPARE(readFailure(),
                 expectedFailure(QStringLiteral("read"), QStringLiteral("the file does not exist")));
    }

    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << int(Fifo) << "it is a named pipe (FIFO), not a regular file";
        QTest::newRow("socket") << int(Socket) << "it is a socket, not a regular file";
        QTest::newRow("folder") << int(Folder) << "it is a folder, not a regular file";
        QTest::newRow("character device")
            << int(CharacterDevice) << "it is a character device, not a regular file";
        QTest::newRow("block device") << int(BlockDevice) << "it is a block device, not a regular file";
    }

    void onlyRegularFilesAreRead()
    {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        // The row skips where the system cannot make that kind of file here.
        if (!makeSpecialFile(SpecialFile(kind), filePath()))
            QSKIP("this system cannot make such a file here");
        // The watch starts before the read, so an open that blocks on the FIFO is let go after ten
        // seconds and shows up as blocked.
        BlockingWatch watch(filePath());
        const QString message = readFailure();
        // stop runs before the message is compared, so the thread is joined on every path out of
        // the test.
        QVERIFY2(!watch.stop(), "the read blocked");
        QCOMPARE(message, expectedFailure(QStringLiteral("read"), reason));
    }

    void linkToARegularFileIsReadAndSaved()
    {
        const QString target = dir.filePath(QStringLiteral("elsewhere.ini"));
        QFile targetFile(target);
        QVERIFY(targetFile.open(QIODevice::WriteOnly));
        targetFile.write("4210752,255\r\n");
        targetFile.close();
        QVERIFY(QFile::link(target, filePath()));
        QCOMPARE(Preferences::read(filePath()).background, 4210752);
        // Saving through the link keeps the link in place and changes the file it points to.
        Preferences::write(filePath(), 1, 2);
        QCOMPARE(QFileInfo(filePath()).symLinkTarget(), target);
        QCOMPARE(fileBytes(), QByteArray("1,2\r\n"));
    }

    // A link whose file was deleted shows in a listing: the message says
    // where it points, and the save makes the file anew there.
    void danglingLinkIsNamedAndSavedThrough_data()
    {
        QTest::addColumn<QString>("linkText");
        QTest::addColumn<QString>("target");
        QTest::newRow("absolute") << dir.filePath(QStringLiteral("gone.ini")) << "gone.ini";
        QTest::newRow("relative to the link's folder") << "sub/../gone.ini"
                                                       << "gone.ini";
        QTest::newRow("through another link") << "second-link"
                                              << "gone.ini";
    }

    // second-link points to gone.ini, so the third row follows two links to the same missing file.
    // "sub/../gone.ini" resolves from the link's folder. In each case the message names the
    // resolved path, and the save creates that file through the link.
    void danglingLinkIsNamedAndSavedThrough()
    {
        QFETCH(QString, linkText);
        QFETCH(QString, target);
        // sub must exist for "sub/../gone.ini" to resolve.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
        QCOMPARE(
            symlink("gone.ini", QFile::encodeName(dir.filePath(QStringLiteral("second-link"))).constData()),
            0);
        QCOMPARE(symlink(QFile::encodeName(linkText).constData(), QFile::encodeName(filePath()).constData()),
                 0);
        const QString targetPath = dir.filePath(target);
        QCOMPARE(readFailure(),
                 expectedFailure(QStringLiteral("read"),
                                 QStringLiteral("it is a link to %1, which does not exist").arg(targetPath)));
        Preferences::write(filePath(), 1, 2);
        QVERIFY(QFileInfo(filePath()).isSymLink());
        QFile saved(targetPath);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("1,2\r\n"));
        // Removed here because init removes only files, not folders.
        QDir(dir.filePath(QStringLiteral("sub"))).removeRecursively();
    }

    void longItemIsShortenedInTheMessage()
    {
        writeFile(QByteArray(5000, 'x') + ",1\r\n");
        try {
            Preferences::read(filePath());
            QFAIL("read accepted the content");
        } catch (const RuntimeError& error) {
            // The message stays under 200 characters even though the bad item is 5000 bytes long.
            QVERIFY(error.message().size() < 200);
        }
    }

    void writesTheExactLine()
    {
        writeFile("1,2,left over\r\nsecond line\r\n");
        Preferences::write(filePath(), QVariant(4210752), QVariant(65280));
        // Both the leftover third item and the second line are gone: the file holds the new line
        // alone.
        QCOMPARE(fileBytes(), QByteArray("4210752,65280\r\n"));
    }

    // The file is replaced by a new one, which takes over what the old
    // one had; root can keep another user's file theirs.
    void saveKeepsOwnerAndMode()
    {
        writeFile("1,2\r\n");
        const QByteArray name = QFile::encodeName(filePath());
        const passwd* nobody = getpwnam("nobody");
        if (geteuid() == 0 && nobody)
            QCOMPARE(chown(name.constData(), nobody->pw_uid, nobody->pw_gid), 0);
        QCOMPARE(chmod(name.constData(), 0640), 0);
        struct stat before {};
        QCOMPARE(stat(name.constData(), &before), 0);
        Preferences::write(filePath(), 3, 4);
        struct stat after {};
        QCOMPARE(stat(name.constData(), &after), 0);
        QVERIFY(after.st_ino != before.st_ino);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_mode, before.st_mode);
    }

    // Only old files of the save's own naming go: another copy of the
    // program may be writing a new one, and other names are the user's.
    void saveRemovesOldLeftoverTemporaries()
    {
        const QDateTime longAgo = QDateTime::currentDateTime().addDays(-1);
        const QStringList old{QStringLiteral("pref.ini.saving-Ab3dE9"), QStringLiteral("pref.ini.backup"),
                              QStringLiteral("pref.ini.saving-Ab3dE"),
                              QStringLiteral("other.ini.saving-Ab3dE9")};
        for (const QString& name : old) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
        }
        QFile recent(dir.filePath(QStringLiteral("pref.ini.saving-Zz9Zz9")));
        QVERIFY(recent.open(QIODevice::WriteOnly));
        recent.close();
        Preferences::write(filePath(), 1, 2);
        QCOMPARE(filesBeside(),
                 QStringList({QStringLiteral("other.ini.saving-Ab3dE9"), QStringLiteral("pref.ini"),
                              QStringLiteral("pref.ini.backup"), QStringLiteral("pref.ini.saving-Ab3dE"),
                              QStringLiteral("pref.ini.saving-Zz9Zz9")}));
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
        // Each written pair must read back unchanged, system colours included.
        Preferences::write(filePath(), background, text);
        const DisplayColors colors = Preferences::read(filePath());
        QCOMPARE(colors.background, background);
        QCOMPARE(colors.text, text);
    }

    void deletedFileIsCreatedAnew()
    {
        // init has removed the file, so the save must create it.
        QVERIFY(!QFile::exists(filePath()));
        Preferences::write(filePath(), 1, 2);
        QCOMPARE(fileBytes(), QByteArray("1,2\r\n"));
    }

    // The file-size limit would end the program unless the save keeps
    // its signal away.
    void failedSaveNamesTheCauseAndKeepsTheOldLine_data()
    {
        // failure holds a SaveFailureKind as an int; reason is the text expected after the path.
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only folder, writable file")
            << int(ReadOnlyDirectory)
            << QStringLiteral("its folder %1 cannot be written (permission denied)").arg(dir.path());
        QTest::newRow("read-only file") << int(ReadOnlyFile) << "the file is read-only";
        QTest::newRow("another user's file in a sticky folder")
            << int(OthersFileInStickyDirectory)
            << QStringLiteral("it belongs to another user, and only its owner may replace it in the shared "
                              "folder %1")
                   .arg(dir.path());
        QTest::newRow("file-size limit")
            << int(DiskFull) << "the file would exceed the file size limit of the program";
    }

    void failedSaveNamesTheCauseAndKeepsTheOldLine()
    {
        QFETCH(int, failure);
        QFETCH(QString, reason);
        // Only root can leave a file of another user in the folder, so that row skips otherwise.
        if (failure == OthersFileInStickyDirectory && geteuid() != 0)
            QSKIP("only root can leave a file of another user in the folder");
        const QByteArray old("4210752,255\r\n");
        writeFile(old);
        QString message;
        {
            // The inner scope ends the SaveFailure's lifetime before the file and the folder are
            // inspected.
            const SaveFailure cause(SaveFailureKind(failure), dir.path(), filePath());
            message = cause.messageOf([this] { Preferences::write(filePath(), 1, 2); });
        }
        QCOMPARE(message, expectedFailure(QStringLiteral("save"), reason));
        // A failed save must leave the old line in place and no temporary beside it.
        QCOMPARE(fileBytes(), old);
        QCOMPARE(filesBeside(), QStringList{QStringLiteral("pref.ini")});
    }

    void saveRefusesWhatIsNoRegularFile()
    {
        QVERIFY(makeSpecialFile(Fifo, filePath()));
        // The save must refuse the FIFO without blocking on it.
        BlockingWatch watch(filePath());
        QString message;
        try {
            Preferences::write(filePath(), 1, 2);
        } catch (const RuntimeError& error) {
            message = error.message();
        }
        QVERIFY2(!watch.stop(), "the save blocked");
        QCOMPARE(message, expectedFailure(QStringLiteral("save"),
                                          QStringLiteral("it is a named pipe (FIFO), not a regular file")));
    }
};

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
