/*
 * Makes saving fail while an instance lives. For a read-only kind it strips write permission from
 * the directory or the file. For DiskFull it lowers the process's file-size limit to 4 bytes and
 * ignores SIGXFSZ, so a write past the limit fails instead of killing the process. The destructor
 * restores what the constructor changed, and copying is deleted so that nothing is restored twice.
 */
#pragma once

#include <QFile>
#include <QString>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

enum SaveFailureKind { ReadOnlyDirectory, ReadOnlyFile, DiskFull };

// Makes saving into a directory fail for as long as it lives. The file-size
// limit stands in for a full disk and, unlike permissions, binds root too.
class SaveFailure {
public:
    SaveFailure(SaveFailureKind kind, const QString& directory, const QString& file)
        : kind(kind)
        , locked(kind == ReadOnlyDirectory ? directory : file)
    {
        if (kind == DiskFull) {
            getrlimit(RLIMIT_FSIZE, &savedLimit);
            previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            const rlimit tiny{4, savedLimit.rlim_max};
            setrlimit(RLIMIT_FSIZE, &tiny);
        } else {
            savedPermissions = QFile::permissions(locked);
            // Owner read and execute only, with no write, for the directory or the file.
            QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        }
    }

    ~SaveFailure()
    {
        if (kind == DiskFull) {
            setrlimit(RLIMIT_FSIZE, &savedLimit);
            std::signal(SIGXFSZ, previousHandler);
        } else {
            QFile::setPermissions(locked, savedPermissions);
        }
    }

    SaveFailure(const SaveFailure&) = delete;
    SaveFailure& operator=(const SaveFailure&) = delete;

    // Permission changes do not bind root (effective user id 0), whereas the file-size limit binds
    // every user.
    static bool bindsThisUser(SaveFailureKind kind) { return kind == DiskFull || geteuid() != 0; }

private:
    SaveFailureKind kind;
    QString locked;
    QFile::Permissions savedPermissions;
    rlimit savedLimit{};
    void (*previousHandler)(int) = SIG_DFL;
};
