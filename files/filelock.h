#pragma once

#include <QString>

#include <optional>

// An exclusive lock on a file, held by one open file of one process for as
// long as the lock lives; the system lets go of it when the process ends,
// however it ends, so a crash leaves no stale lock behind.
class FileLock {
public:
    // Creates the file, readable by the user alone, where it is missing.
    // Nothing when another holder has it. Throws SmallFile::Failure.
    static std::optional<FileLock> tryTake(const QString& filePath);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(int descriptor)
        : descriptor(descriptor)
    {
    }

    int descriptor;
};
