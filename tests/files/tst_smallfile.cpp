/*
 * Tests SmallFile against a scratch file from ScratchFileTest, called pref.ini, in a folder
 * emptied before each test. Reads return at most one byte past their limit and refuse anything but
 * regular files, with a worded reason for each kind. Saves replace the file with a new one that
 * keeps its owner and mode, and they write through links, even dangling ones. A save also removes
 * old temporaries of its own naming and, when it fails, leaves the old content and no leftovers.
 * Reads and saves of FIFOs run under a BlockingWatch so that a blocking open ends the test rather
 * than hanging it.
 */
#include "files/smallfile.h"

#include "tests/support/scratchfile.h"
#include "tests/support/savefailure.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {

// The kinds pass through the data table as int and are cast back before makeSpecialFile.
enum SpecialFile { Fifo, Socket, Folder, CharacterDevice, BlockDevice };

// Returns the first /dev entry that stat, which follows links, reports as a block device, or an
// empty string when there is none.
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
        return mkfifo(name.constData(), 0644) == 0;
    case Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // qstrncpy cuts the path to fit sun_path and always terminates it, so a longer path would
        // bind a shortened name.
        qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
        const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound = bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        // The socket's file stays in the folder after the descriptor is closed, which is all the
        // test needs.
        close(listening);
        return bound;
    }
    case Folder:
        return QDir().mkdir(path);
    case CharacterDevice:
        // Both device kinds are symbolic links to existing devices; reading filePath follows the
        // link to the device.
        return QFile::link(QStringLiteral("/dev/null"), path);
    case BlockDevice: {
        const QString device = firstBlockDevice();
        // With no block device under /dev this is false, and that row is skipped.
        return !device.isEmpty() && QFile::link(device, path);
    }
    }
    return false;
}

// A reader that blocks on a FIFO would hang the test: after a while this
// opens the other end, which lets the reader go on, and says so.
class BlockingWatch {
public:
    // The thread starts in the constructor and waits up to ten seconds for stop. If the wait times
    // out, it marks the reader as blocked and opens the FIFO's write end without blocking, which
    // lets a reader waiting in open go on.
    explicit BlockingWatch(const QString& fifo)
        : watch([this, name = QFile::encodeName(fifo)] {
            std::unique_lock lock(mutex);
            // With a predicate, wait_for returns true once done is set, even when stop ran before
            // the wait began.
            if (finished.wait_for(lock, std::chrono::seconds(10), [this] { return done; }))
                return;
            blocked = true;
            // A non-blocking write-only open of a FIFO fails while no reader has it open; then
            // nothing is closed, and blocked still reports the wait.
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
            // done is set under the mutex so the watcher cannot miss the wakeup between testing
            // the predicate and sleeping.
            done = true;
        }
        finished.notify_one();
        // The thread is joined only here, so stop must be called once before the watch is
        // destroyed; after the join, blocked holds the thread's final value.
        watch.join();
        return blocked;
    }

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool blocked = false;
    // Declared last so the mutex, condition and flags are built before the thread that the
    // constructor starts uses them.
    std::thread watch;
};

} // namespace

class TestSmallFile : public ScratchFileTest {
    Q_OBJECT

private:
    // Returns the reason of the SmallFile::Failure the operation throws, or an empty string when
    // it succeeds; other exceptions pass through.
    template <class Operation> static QString failureOf(Operation operation)
    {
        try {
            operation();
            return QString();
        } catch (const SmallFile::Failure& failure) {
            return failure.reason();
        }
    }

    QString readFailure() const
    {
        return failureOf([this] { SmallFile::readBeginning(filePath(), 64); });
    }

    QString saveFailure(QByteArrayView content) const
    {
        return failureOf([this, content] { SmallFile::save(filePath(), content); });
    }

    // QDir::System adds FIFOs, sockets and broken links to the listing, and folders stay out, so
    // any leftover beside the file shows.
    QStringList filesBeside() const { return QDir(dir.path()).entryList(QDir::Files | QDir::System); }

private slots:
    // Every test starts from an empty folder so what one row leaves cannot reach the next.
    void init() { emptyFolder(); }

    // One byte past the limit tells a whole file from the beginning of a
    // longer one.
    void readsUpToOneBytePastTheLimit_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("read");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("shorter") << QByteArray("1,2\r\n") << QByteArray("1,2\r\n");
        QTest::newRow("exactly the limit") << QByteArray(10, 'x') << QByteArray(10, 'x');
        QTest::newRow("one byte more") << QByteArray(11, 'x') << QByteArray(11, 'x');
        // With a limit of 10, a 100000-byte file reads as 11 bytes, the same as an 11-byte file;
        // only a result of 10 bytes or fewer proves the file was read whole.
        QTest::newRow("much more") << QByteArray(100000, 'x') << QByteArray(11, 'x');
    }

    void readsUpToOneBytePastTheLimit()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, read);
        writeFile(content);
        QCOMPARE(SmallFile::readBeginning(filePath(), 10), read);
    }

    void missingFileIsSaidSo() { QCOMPARE(readFailure(), QStringLiteral("the file does not exist")); }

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
        // Kinds this system cannot make here are skipped, not failed.
        if (!makeSpecialFile(SpecialFile(kind), filePath()))
            QSKIP("this system cannot make such a file here");
        // The watch starts before the read, so a read that waits in open for a writer is let go
        // after ten seconds and shows up as a failure.
        BlockingWatch watch(filePath());
        const QString message = readFailure();
        // stop runs inside the check, so the thread is joined on every path before the message is
        // compared.
        QVERIFY2(!watch.stop(), "the read blocked");
        QCOMPARE(message, reason);
    }

    void linkToARegularFileIsReadAndSavedThrough()
    {
        const QString target = dir.filePath(QStringLiteral("elsewhere.ini"));
        QFile targetFile(target);
        QVERIFY(targetFile.open(QIODevice::WriteOnly));
        targetFile.write("4210752,255\r\n");
        targetFile.close();
        // filePath becomes a symbolic link to the target: the read must come from the target, and
        // the save must write the target and leave the link a link.
        QVERIFY(QFile::link(target, filePath()));
        QCOMPARE(SmallFile::readBeginning(filePath(), 64), QByteArray("4210752,255\r\n"));
        SmallFile::save(filePath(), "1,2\r\n");
        // symLinkTarget gives the absolute path, which is what target holds.
        QCOMPARE(QFileInfo(filePath()).symLinkTarget(), target);
        QCOMPARE(fileBytes(), QByteArray("1,2\r\n"));
    }

    // A link whose file was deleted shows in a listing: the message says
    // where it points, and the save makes the file anew there.
    void danglingLinkIsNamedAndSavedThrough_data()
    {
        QTest::addColumn<QString>("linkText");
        QTest::addColumn<QString>("target");
        // All three link texts lead to gone.ini in the scratch folder: an absolute path, a
        // relative detour through sub, and a second link whose own relative text names it. The
        // message must give the resolved absolute path, not the link text.
        QTest::newRow("absolute") << dir.filePath(QStringLiteral("gone.ini")) << "gone.ini";
        QTest::newRow("relative to the link's folder") << "sub/../gone.ini"
                                                       << "gone.ini";
        QTest::newRow("through another link") << "second-link"
                                              << "gone.ini";
    }

    void danglingLinkIsNamedAndSavedThrough()
    {
        QFETCH(QString, linkText);
        QFETCH(QString, target);
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
        // second-link is made in every row but only the third row's link points at it; its
        // relative text resolves against its own folder.
        QCOMPARE(
            symlink("gone.ini", QFile::encodeName(dir.filePath(QStringLiteral("second-link"))).constData()),
            0);
        QCOMPARE(symlink(QFile::encodeName(linkText).constData(), QFile::encodeName(filePath()).constData()),
                 0);
        const QString targetPath = dir.filePath(target);
        QCOMPARE(readFailure(), QStringLiteral("it is a link to %1, which does not exist").arg(targetPath));
        SmallFile::save(filePath(), "1,2\r\n");
        QVERIFY(QFileInfo(filePath()).isSymLink());
        QFile saved(targetPath);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("1,2\r\n"));
        QDir(dir.filePath(QStringLiteral("sub"))).removeRecursively();
    }

    void saveReplacesTheWholeContent()
    {
        // The old content is longer than the new, so any tail left over from it would show.
        writeFile("1,2,left over\r\nsecond line\r\n");
        SmallFile::save(filePath(), "4210752,65280\r\n");
        QCOMPARE(fileBytes(), QByteArray("4210752,65280\r\n"));
    }

    // The file is replaced by a new one, which takes over what the old
    // one had; root can keep another user's file theirs.
    void saveKeepsOwnerAndMode()
    {
        writeFile("1,2\r\n");
        const QByteArray name = QFile::encodeName(filePath());
        const passwd* nobody = getpwnam("nobody");
        // Only when running as root, and only if a nobody user exists, does the file go to another
        // owner; otherwise the test user's own owner and group are the ones checked.
        if (geteuid() == 0 && nobody)
            QCOMPARE(chown(name.constData(), nobody->pw_uid, nobody->pw_gid), 0);
        QCOMPARE(chmod(name.constData(), 0640), 0);
        struct stat before {};
        QCOMPARE(stat(name.constData(), &before), 0);
        SmallFile::save(filePath(), "3,4\r\n");
        struct stat after {};
        QCOMPARE(stat(name.constData(), &after), 0);
        // A new inode shows the file was replaced rather than rewritten, so owner, group and mode
        // must have been carried over to the new file.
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
        // Of these day-old files only pref.ini.saving-Ab3dE9 is removed. The .backup name, the
        // five-character suffix and other.ini's temporary are not of this save's naming.
        const QStringList old{QStringLiteral("pref.ini.saving-Ab3dE9"), QStringLiteral("pref.ini.backup"),
                              QStringLiteral("pref.ini.saving-Ab3dE"),
                              QStringLiteral("other.ini.saving-Ab3dE9")};
        for (const QString& name : old) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The age is set on each file, since only old files of the naming may go.
            QVERIFY(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
        }
        // Same naming but made just now, so its age keeps it.
        QFile recent(dir.filePath(QStringLiteral("pref.ini.saving-Zz9Zz9")));
        QVERIFY(recent.open(QIODevice::WriteOnly));
        recent.close();
        SmallFile::save(filePath(), "1,2\r\n");
        // entryList sorts by name by default, which gives this order.
        QCOMPARE(filesBeside(),
                 QStringList({QStringLiteral("other.ini.saving-Ab3dE9"), QStringLiteral("pref.ini"),
                              QStringLiteral("pref.ini.backup"), QStringLiteral("pref.ini.saving-Ab3dE"),
                              QStringLiteral("pref.ini.saving-Zz9Zz9")}));
    }

    void deletedFileIsCreatedAnew()
    {
        // init emptied the folder, so the save has to create the file.
        QVERIFY(!QFile::exists(filePath()));
        SmallFile::save(filePath(), "1,2\r\n");
        QCOMPARE(fileBytes(), QByteArray("1,2\r\n"));
    }

    // The file-size limit, in a child process, stands in for a full disk.
    void failedSaveNamesTheCauseAndKeepsTheOldContent_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("reason");
        // Each row's SaveFailure prepares a different cause; the reasons for the folder rows name
        // dir.path() as the folder.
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

    void failedSaveNamesTheCauseAndKeepsTheOldContent()
    {
        QFETCH(int, failure);
        QFETCH(QString, reason);
        // Placing a file of another user needs root; other users skip this row.
        if (failure == OthersFileInStickyDirectory && geteuid() != 0)
            QSKIP("only root can leave a file of another user in the folder");
        const QByteArray old("4210752,255\r\n");
        writeFile(old);
        QString message;
        {
            // messageOf runs the save under the prepared cause and returns its failure reason; the
            // block ends the SaveFailure before the file and folder are checked.
            const SaveFailure cause(SaveFailureKind(failure), dir.path(), filePath());
            message = cause.messageOf([this] { SmallFile::save(filePath(), "1,2\r\n"); });
        }
        QCOMPARE(message, reason);
        QCOMPARE(fileBytes(), old);
        // Nothing but pref.ini is left: a failed save leaves no temporary behind.
        QCOMPARE(filesBeside(), QStringList{QStringLiteral("pref.ini")});
    }

    void saveRefusesWhatIsNoRegularFile()
    {
        // This FIFO is required, not skipped, since FIFOs are the kind the save is checked
        // against.
        QVERIFY(makeSpecialFile(Fifo, filePath()));
        BlockingWatch watch(filePath());
        const QString message = saveFailure("1,2\r\n");
        QVERIFY2(!watch.stop(), "the save blocked");
        QCOMPARE(message, QStringLiteral("it is a named pipe (FIFO), not a regular file"));
    }
};

QTEST_GUILESS_MAIN(TestSmallFile)
#include "tst_smallfile.moc"
