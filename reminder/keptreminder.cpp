#include "reminder/keptreminder.h"

#include "files/runtimeerror.h"
#include "files/smallfile.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString lockPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("reminder.lock"));
}

bool exists(const QString& filePath)
{
    const QFileInfo info(filePath);
    return info.exists() || info.isSymLink();
}

} // namespace

KeptReminder::KeptReminder(const QString& stateFolder, const QString& autostartFolder,
                           const QString& executable)
    : folder(stateFolder)
    , file(ReminderFile::path(stateFolder))
    , entry(autostartFolder, executable)
{
}

void KeptReminder::letGo()
{
    lock.reset();
    entryWritten = false;
}

// The lock file stays: removing it would let a later holder lock a new file
// while an earlier one still holds the removed one.
bool KeptReminder::takeHold()
{
    if (lock)
        return true;
    try {
        SmallFile::makeFolder(folder);
        lock = FileLock::tryTake(lockPath(folder));
    } catch (const SmallFile::Failure& failure) {
        throw RuntimeError(QStringLiteral("Cannot lock the reminder file %1 through %2: %3.")
                               .arg(QDir::toNativeSeparators(file),
                                    QDir::toNativeSeparators(lockPath(folder)), failure.reason()));
    }
    return lock.has_value();
}

// Without a file there is nothing to lock, nor a folder to make, unless an
// entry was left to start the program for it: removed under the lock, so
// as not to take the entry of a holder keeping a reminder just now.
bool KeptReminder::anyKept()
{
    if (exists(file))
        return true;
    if (lock || !exists(entry.filePath()))
        return false;
    try {
        if (takeHold()) {
            if (!exists(file))
                removeEntry();
            letGo();
        }
    } catch (const RuntimeError&) {
        // Left for a later start.
    }
    return false;
}

std::optional<SavedReminder> KeptReminder::claim()
{
    if (!lock && !anyKept())
        return std::nullopt;
    if (!takeHold())
        return std::nullopt;
    std::optional<SavedReminder> saved;
    try {
        saved = ReminderFile::read(file);
    } catch (const RuntimeError& error) {
        const QString message = ReminderFile::setAsideMessage(file, error.message());
        removeEntry();
        letGo();
        throw RuntimeError(message);
    }
    if (!saved) {
        // Gone since: an entry left for it starts the program for nothing.
        removeEntry();
        letGo();
    }
    return saved;
}

QString KeptReminder::refuse(const QString& reason)
{
    const QString message = ReminderFile::setAsideMessage(file, ReminderFile::readFailure(file, reason));
    removeEntry();
    letGo();
    return message;
}

std::optional<QString> KeptReminder::keep(const SavedReminder& reminder)
{
    const bool held = holds();
    if (!takeHold())
        throw RuntimeError(
            QStringLiteral("The reminder file %1 is held by another TesvorClock of yours, running on "
                           "another display, which keeps a reminder of its own there.")
                .arg(QDir::toNativeSeparators(file)));
    // Taken up just now, the file can only hold what a program left when it
    // ended: its reminder, which the next start restores.
    if (!held && exists(file)) {
        letGo();
        throw RuntimeError(
            QStringLiteral("The reminder file %1 holds a reminder that another TesvorClock of yours left "
                           "when it ended; the next start of TesvorClock restores it.")
                .arg(QDir::toNativeSeparators(file)));
    }
    ReminderFile::write(file, reminder);
    if (entryWritten)
        return std::nullopt;
    try {
        entry.write();
    } catch (const SmallFile::Failure& failure) {
        return QStringLiteral("Cannot save the autostart entry %1: %2.\nThe reminder is kept, but the program "
                              "does not start by itself at the next login to show it.")
            .arg(QDir::toNativeSeparators(entry.filePath()), failure.reason());
    }
    entryWritten = true;
    return std::nullopt;
}

// At best effort: an entry left behind starts a program that finds nothing
// to restore, ends at once and removes it then.
void KeptReminder::removeEntry()
{
    try {
        entry.remove();
    } catch (const SmallFile::Failure&) {
    }
}

void KeptReminder::forget()
{
    if (!lock)
        return;
    ReminderFile::remove(file);
    removeEntry();
    letGo();
}
