#include "files/filelock.h"

#include "files/smallfile.h"

#include <QFile>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

std::optional<FileLock> FileLock::tryTake(const QString& filePath)
{
    // Closed on exec, so that no program started from here holds it on.
    const int descriptor =
        ::open(QFile::encodeName(filePath).constData(), O_RDWR | O_CREAT | O_NOCTTY | O_CLOEXEC, 0600);
    if (descriptor < 0)
        throw SmallFile::Failure(SmallFile::systemMessage(errno));
    // flock, unlike fcntl's locks, belongs to the open file: a second
    // holder in the same process is refused as one in another process is.
    int result;
    do
        result = ::flock(descriptor, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return FileLock(descriptor);
    const int error = errno;
    ::close(descriptor);
    if (error == EWOULDBLOCK)
        return std::nullopt;
    throw SmallFile::Failure(SmallFile::systemMessage(error));
}

FileLock::FileLock(FileLock&& other) noexcept
    : descriptor(std::exchange(other.descriptor, -1))
{
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = std::exchange(other.descriptor, -1);
    }
    return *this;
}

FileLock::~FileLock()
{
    if (descriptor >= 0)
        ::close(descriptor);
}
