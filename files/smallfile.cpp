#include "files/smallfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SmallFile {

QString systemMessage(int error)
{
    QString text = QString::fromLocal8Bit(std::strerror(error));
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

namespace {

// Links followed at most, as the system itself gives up on a loop.
constexpr int linkHopLimit = 40;
// A temporary file of an interrupted save, older than this, has no save
// left that could still be writing it.
constexpr qint64 leftoverAgeSeconds = 600;
// The save's temporary file: the file's name, this, and six letters or
// digits; distinct enough that no file of the user's is taken for one.
const QString temporaryInfix = QStringLiteral(".saving-");
constexpr int temporaryRandomLength = 6;

// Why a file that stands at the path is no file to read or replace.
std::optional<QString> notRegularReason(const struct stat& status)
{
    const mode_t type = status.st_mode & S_IFMT;
    if (type == S_IFREG)
        return std::nullopt;
    const char* kind = type == S_IFDIR    ? "a folder"
                       : type == S_IFIFO  ? "a named pipe (FIFO)"
                       : type == S_IFSOCK ? "a socket"
                       : type == S_IFCHR  ? "a character device"
                       : type == S_IFBLK  ? "a block device"
                                          : "a special file";
    return QStringLiteral("it is %1, not a regular file").arg(QLatin1String(kind));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor)
        : descriptor(descriptor)
    {
    }
    ~FileDescriptor()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    bool isOpen() const { return descriptor >= 0; }
    int get() const { return descriptor; }

    // Closed now, since a write error can show only here.
    bool close()
    {
        const int result = ::close(descriptor);
        descriptor = -1;
        return result == 0;
    }

private:
    int descriptor;
};

// Where a link whose file is gone points, following links to links; a
// relative target counts from the link's folder. Nothing unless the path is
// such a link.
std::optional<QString> missingLinkTarget(const QString& filePath)
{
    const QFileInfo link(filePath);
    if (!link.isSymLink() || link.exists())
        return std::nullopt;
    QString target = link.symLinkTarget();
    for (int hop = 1; hop < linkHopLimit && QFileInfo(target).isSymLink(); ++hop)
        target = QFileInfo(target).symLinkTarget();
    return QFileInfo(target).isSymLink() ? std::nullopt : std::optional(target);
}

// Why stat found nothing to read; a dangling link shows in a listing, so
// saying only that the file does not exist would puzzle.
QString missingFileReason(const QString& filePath, int error)
{
    if (error != ENOENT)
        return systemMessage(error);
    if (const auto target = missingLinkTarget(filePath))
        return QStringLiteral("it is a link to %1, which does not exist")
            .arg(QDir::toNativeSeparators(*target));
    return QStringLiteral("the file does not exist");
}

} // namespace

// The opened file is checked again, and opened without blocking, in case
// something else has taken the place of the regular file meanwhile.
QByteArray readBeginning(const QString& filePath, qsizetype limit)
{
    const QByteArray name = QFile::encodeName(filePath);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        throw Failure(missingFileReason(filePath, errno));
    if (const auto reason = notRegularReason(status))
        throw Failure(*reason);
    const FileDescriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0)
        throw Failure(systemMessage(errno));
    if (const auto reason = notRegularReason(status))
        throw Failure(*reason);
    QByteArray content;
    char chunk[4096];
    while (content.size() <= limit) {
        const ssize_t count =
            ::read(file.get(), chunk, qMin(sizeof chunk, size_t(limit + 1 - content.size())));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw Failure(systemMessage(errno));
        if (count == 0)
            break;
        content.append(chunk, count);
    }
    return content;
}

namespace {

// The save's failure in words about the folder, the file or the disk.
QString saveFailureReason(int error, const QString& folder)
{
    const QString nativeFolder = QDir::toNativeSeparators(folder);
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("its folder %1 cannot be written (permission denied)").arg(nativeFolder);
    case EROFS:
        return QStringLiteral("its folder %1 is on a read-only file system").arg(nativeFolder);
    case ENOSPC:
        return QStringLiteral("the disk that holds %1 is full").arg(nativeFolder);
    case EDQUOT:
        return QStringLiteral("the disk quota for %1 is used up").arg(nativeFolder);
    case EFBIG:
        return QStringLiteral("the file would exceed the file size limit of the program");
    case EIO:
        return QStringLiteral("the disk that holds %1 reported an input/output error").arg(nativeFolder);
    default:
        return systemMessage(error);
    }
}

// The file that the save replaces: a link is followed, so that it keeps
// pointing at the saved line, even when its file is gone and made anew.
QString saveTarget(const QString& filePath)
{
    const QString canonical = QFileInfo(filePath).canonicalFilePath();
    return canonical.isEmpty() ? missingLinkTarget(filePath).value_or(filePath) : canonical;
}

// In a folder with the sticky bit, like /tmp, only the owner of a file or
// of the folder may replace the file, though anyone may write the folder.
bool ownedByOthersInStickyFolder(const QString& target, const QString& folder)
{
    struct stat folderStatus {};
    struct stat fileStatus {};
    return ::stat(QFile::encodeName(folder).constData(), &folderStatus) == 0
           && (folderStatus.st_mode & S_ISVTX) != 0
           && ::lstat(QFile::encodeName(target).constData(), &fileStatus) == 0
           && fileStatus.st_uid != ::geteuid() && folderStatus.st_uid != ::geteuid();
}

// The status of the file that the save replaces, if there is one. Throws
// unless it may be replaced; the mode is checked itself, since root would
// pass any permission check.
std::optional<struct stat> replaceableFile(const QString& target)
{
    const QByteArray name = QFile::encodeName(target);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        return std::nullopt;
    if (const auto reason = notRegularReason(status))
        throw Failure(*reason);
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw Failure(QStringLiteral("the file is read-only"));
    if (::access(name.constData(), W_OK) != 0 && errno == EACCES)
        throw Failure(QStringLiteral("the file is read-only for this user"));
    return status;
}

// Temporary files of earlier saves that were cut short.
void removeLeftoverTemporaries(const QString& target)
{
    const QFileInfo targetInfo(target);
    const QRegularExpression ownPattern(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(targetInfo.fileName() + temporaryInfix)
                                            + QStringLiteral("[A-Za-z0-9]{%1}").arg(temporaryRandomLength)));
    const QDateTime oldEnough = QDateTime::currentDateTimeUtc().addSecs(-leftoverAgeSeconds);
    const QFileInfoList candidates =
        targetInfo.dir().entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& candidate : candidates) {
        if (ownPattern.match(candidate.fileName()).hasMatch() && candidate.lastModified() < oldEnough)
            QFile::remove(candidate.filePath());
    }
}

// The folder's entries on disk, so that a rename or a removal lasts. A
// folder that cannot be read cannot be synced either; some file systems
// cannot sync a folder at all and say so with EINVAL.
void syncFolder(const QString& folder)
{
    const FileDescriptor directory(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.isOpen() && ::fsync(directory.get()) != 0 && errno != EINVAL)
        throw Failure(saveFailureReason(errno, folder));
}

// A new file beside the target, removed again unless renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const QString& target)
        : folder(QFileInfo(target).absolutePath())
        , file(createBeside(target))
    {
    }

    ~TemporaryFile()
    {
        if (!renamed)
            ::unlink(name.constData());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // The owner first, since a change of owner clears set-id bits. Only
    // root may give a file away; anyone else keeps it as their own.
    void takeOwnerAndMode(const struct stat& replaced)
    {
        if (::fchown(file.get(), replaced.st_uid, replaced.st_gid) != 0 && errno != EPERM)
            fail(errno);
        if (::fchmod(file.get(), replaced.st_mode & 07777) != 0)
            fail(errno);
    }

    void write(QByteArrayView bytes)
    {
        while (!bytes.isEmpty()) {
            const ssize_t count = ::write(file.get(), bytes.data(), size_t(bytes.size()));
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                fail(errno);
            bytes = bytes.sliced(count);
        }
    }

    // On disk before the rename, so that the renamed file is never empty
    // after a crash; then the folder, so that the rename itself lasts.
    void replace(const QString& target)
    {
        if (::fsync(file.get()) != 0)
            fail(errno);
        if (!file.close())
            fail(errno);
        if (::rename(name.constData(), QFile::encodeName(target).constData()) != 0)
            failToReplace(errno, target);
        renamed = true;
        syncFolder(folder);
    }

private:
    int createBeside(const QString& target)
    {
        static const QString letters =
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
        for (int attempt = 0; attempt < 100; ++attempt) {
            QString suffix;
            for (int i = 0; i < temporaryRandomLength; ++i)
                suffix += letters.at(QRandomGenerator::global()->bounded(int(letters.size())));
            name = QFile::encodeName(target + temporaryInfix + suffix);
            // 0666 lets the umask decide, as for any new file.
            const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (descriptor >= 0)
                return descriptor;
            if (errno != EEXIST)
                fail(errno);
        }
        fail(EEXIST);
    }

    [[noreturn]] void fail(int error) const { throw Failure(saveFailureReason(error, folder)); }

    // The folder may be writable and the rename refused all the same.
    [[noreturn]] void failToReplace(int error, const QString& target) const
    {
        if ((error == EPERM || error == EACCES) && ownedByOthersInStickyFolder(target, folder))
            throw Failure(QStringLiteral("it belongs to another user, and only its owner may replace it "
                                         "in the shared folder %1")
                              .arg(QDir::toNativeSeparators(folder)));
        fail(error);
    }

    QString folder;
    // Set by createBeside(), so it comes before the file it names.
    QByteArray name;
    FileDescriptor file;
    bool renamed = false;
};

} // namespace

void save(const QString& filePath, QByteArrayView content)
{
    const QString target = saveTarget(filePath);
    const std::optional<struct stat> replaced = replaceableFile(target);
    removeLeftoverTemporaries(target);
    TemporaryFile file(target);
    if (replaced)
        file.takeOwnerAndMode(*replaced);
    file.write(content);
    file.replace(target);
}

void makeFolder(const QString& folderPath)
{
    const QFileInfo folder(folderPath);
    if (folder.isDir())
        return;
    if (folder.exists())
        throw Failure(QStringLiteral("%1 is no folder").arg(QDir::toNativeSeparators(folderPath)));
    makeFolder(folder.absolutePath());
    if (::mkdir(QFile::encodeName(folderPath).constData(), 0700) != 0 && errno != EEXIST)
        throw Failure(QStringLiteral("its folder %1 cannot be made: %2")
                          .arg(QDir::toNativeSeparators(folderPath), systemMessage(errno)));
}

void remove(const QString& filePath)
{
    if (::unlink(QFile::encodeName(filePath).constData()) != 0) {
        if (errno == ENOENT)
            return;
        throw Failure(saveFailureReason(errno, QFileInfo(filePath).absolutePath()));
    }
    syncFolder(QFileInfo(filePath).absolutePath());
}

QString setAside(const QString& filePath)
{
    const QString stem = filePath + QStringLiteral(".damaged-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stem;
    for (int count = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++count)
        aside = stem + QStringLiteral("-%1").arg(count);
    if (::rename(QFile::encodeName(filePath).constData(), QFile::encodeName(aside).constData()) != 0)
        throw Failure(saveFailureReason(errno, QFileInfo(filePath).absolutePath()));
    return aside;
}

} // namespace SmallFile
