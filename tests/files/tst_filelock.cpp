/*
 * Tests FileLock::tryTake, which returns an empty optional while another holder has the lock. The
 * lock file must not be readable by group or others, and holding passes with a move. A missing
 * folder is thrown as a SmallFile::Failure with a worded reason.
 */
#include "files/filelock.h"
#include "files/smallfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// One holder at a time, in this process as in any other; the lock goes with
// its holder.
class TestFileLock : public QObject {
    Q_OBJECT

private slots:
    void oneHolderAtATime()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.lock"));
        std::optional<FileLock> first = FileLock::tryTake(path);
        QVERIFY(first);
        // The created lock file must grant none of the group-read, other-read and other-write
        // bits.
        QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        QVERIFY(!FileLock::tryTake(path));
        std::optional<FileLock> moved = std::move(first);
        // Resetting the moved-from optional must leave the lock held; only resetting the holder it
        // moved to frees it.
        first.reset();
        QVERIFY(!FileLock::tryTake(path));
        moved.reset();
        QVERIFY(FileLock::tryTake(path));
    }

    void missingFolderIsAFailureInWords()
    {
        QTemporaryDir dir;
        try {
            FileLock::tryTake(dir.filePath(QStringLiteral("none/x.lock")));
            QFAIL("no failure");
        } catch (const SmallFile::Failure& failure) {
            QCOMPARE(failure.reason(), QStringLiteral("no such file or directory"));
        }
    }
};

QTEST_GUILESS_MAIN(TestFileLock)
#include "tst_filelock.moc"
