#pragma once

#include <QFile>
#include <QString>

#include <functional>
#include <grp.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

enum SaveFailureKind { ReadOnlyDirectory, ReadOnlyFile, DiskFull, OthersFileInStickyDirectory };

// Makes saving into a directory fail for as long as it lives. The file-size
// limit stands in for a full disk; it binds root too, as does a file whose
// mode grants no writing. A folder that the user may not write into, with a
// file in it that anyone may write, binds only other users than root; so
// does a folder that anyone may write, with the sticky bit, holding a file
// of another user that anyone may write. The file-size limit, and the user
// nobody that root needs for a folder, hold only in a child process that
// runs the save: the test program itself goes on writing its log freely.
class SaveFailure {
public:
    SaveFailure(SaveFailureKind kind, const QString& directory, const QString& file)
        : kind(kind)
        , directory(directory)
        , file(file)
        , savedDirectoryPermissions(QFile::permissions(directory))
        , savedFilePermissions(QFile::permissions(file))
    {
        constexpr QFile::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        constexpr QFile::Permissions searchable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        constexpr QFile::Permissions writable = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        switch (kind) {
        case DiskFull:
            break;
        case ReadOnlyFile:
            QFile::setPermissions(file, readable);
            break;
        case ReadOnlyDirectory:
            QFile::setPermissions(directory, readable | searchable);
            QFile::setPermissions(file, readable | writable);
            break;
        case OthersFileInStickyDirectory:
            ::chmod(QFile::encodeName(directory).constData(), 01777);
            QFile::setPermissions(file, readable | writable);
            break;
        }
    }

    ~SaveFailure()
    {
        QFile::setPermissions(directory, savedDirectoryPermissions);
        QFile::setPermissions(file, savedFilePermissions);
    }

    SaveFailure(const SaveFailure&) = delete;
    SaveFailure& operator=(const SaveFailure&) = delete;

    // The message of the error that the save throws, empty if it throws
    // none.
    QString messageOf(const std::function<void()>& save) const
    {
        return QString::fromUtf8(resultOf([&save] { return messageHere(save).toUtf8(); }));
    }

    // What the work returns, run where the failure binds: in a child process
    // under the file-size limit or as nobody, where one is needed, and here
    // otherwise. What the child does to its copy of the test's objects stays
    // there: the work returns what the test needs to check. A child that
    // cannot be had, or that dies, gives a text in angle brackets.
    QByteArray resultOf(const std::function<QByteArray()>& work) const
    {
        if (kind == DiskFull || (bindsOnlyOthersThanRoot() && geteuid() == 0))
            return inChild(work);
        return work();
    }

private:
    bool bindsOnlyOthersThanRoot() const
    {
        return kind == ReadOnlyDirectory || kind == OthersFileInStickyDirectory;
    }

    static QString messageHere(const std::function<void()>& save)
    {
        try {
            save();
            return QString();
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
    }

    // In the child: the limit, or the user nobody; a text in angle
    // brackets when it cannot be had.
    QByteArray bindChild() const
    {
        if (kind == DiskFull) {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 4;
            return setrlimit(RLIMIT_FSIZE, &limit) == 0 ? QByteArray() : "<cannot limit the file size>";
        }
        const passwd* nobody = getpwnam("nobody");
        const bool unprivileged = nobody && setgroups(0, nullptr) == 0 && setgid(nobody->pw_gid) == 0
                                  && setuid(nobody->pw_uid) == 0;
        return unprivileged ? QByteArray() : "<cannot become the user nobody>";
    }

    QByteArray inChild(const std::function<QByteArray()>& work) const
    {
        int channel[2];
        if (pipe(channel) != 0)
            return "<cannot open a pipe to a child process>";
        const pid_t child = fork();
        if (child < 0) {
            close(channel[0]);
            close(channel[1]);
            return "<cannot start a child process>";
        }
        if (child == 0) {
            close(channel[0]);
            const QByteArray refusal = bindChild();
            const QByteArray result = refusal.isEmpty() ? work() : refusal;
            qsizetype sent = 0;
            for (ssize_t count;
                 sent < result.size()
                 && (count = write(channel[1], result.constData() + sent, size_t(result.size() - sent))) > 0;)
                sent += count;
            _exit(sent == result.size() ? 0 : 1);
        }
        close(channel[1]);
        QByteArray result;
        char buffer[512];
        for (ssize_t count; (count = read(channel[0], buffer, sizeof buffer)) > 0;)
            result.append(buffer, count);
        close(channel[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return "<the child process failed, status " + QByteArray::number(status) + ">";
        return result;
    }

    SaveFailureKind kind;
    QString directory;
    QString file;
    QFile::Permissions savedDirectoryPermissions;
    QFile::Permissions savedFilePermissions;
};
