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
// of another user that anyone may write.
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
        case DiskFull: {
            getrlimit(RLIMIT_FSIZE, &savedLimit);
            const rlimit tiny{4, savedLimit.rlim_max};
            setrlimit(RLIMIT_FSIZE, &tiny);
            break;
        }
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
        if (kind == DiskFull)
            setrlimit(RLIMIT_FSIZE, &savedLimit);
        QFile::setPermissions(directory, savedDirectoryPermissions);
        QFile::setPermissions(file, savedFilePermissions);
    }

    SaveFailure(const SaveFailure&) = delete;
    SaveFailure& operator=(const SaveFailure&) = delete;

    // The message of the error that the save throws, empty if it throws
    // none. Root may write into any folder and replace any file: there the
    // save runs in a child process as the user nobody.
    QString messageOf(const std::function<void()>& save) const
    {
        if ((kind == ReadOnlyDirectory || kind == OthersFileInStickyDirectory) && geteuid() == 0)
            return messageAsNobody(save);
        return messageHere(save);
    }

private:
    static QString messageHere(const std::function<void()>& save)
    {
        try {
            save();
            return QString();
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
    }

    static QString messageAsNobody(const std::function<void()>& save)
    {
        const passwd* nobody = getpwnam("nobody");
        int channel[2];
        if (!nobody || pipe(channel) != 0)
            return QStringLiteral("<cannot run as the user nobody>");
        const pid_t child = fork();
        if (child < 0)
            return QStringLiteral("<cannot start a child process>");
        if (child == 0) {
            close(channel[0]);
            const bool unprivileged =
                setgroups(0, nullptr) == 0 && setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0;
            const QByteArray message =
                unprivileged ? messageHere(save).toUtf8() : QByteArray("<cannot become the user nobody>");
            const bool sent =
                write(channel[1], message.constData(), size_t(message.size())) == message.size();
            _exit(sent ? 0 : 1);
        }
        close(channel[1]);
        QByteArray message;
        char buffer[512];
        for (ssize_t count; (count = read(channel[0], buffer, sizeof buffer)) > 0;)
            message.append(buffer, count);
        close(channel[0]);
        waitpid(child, nullptr, 0);
        return QString::fromUtf8(message);
    }

    SaveFailureKind kind;
    QString directory;
    QString file;
    QFile::Permissions savedDirectoryPermissions;
    QFile::Permissions savedFilePermissions;
    rlimit savedLimit{};
};
