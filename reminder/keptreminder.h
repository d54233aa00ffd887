#pragma once

#include "files/filelock.h"
#include "reminder/autostartentry.h"
#include "reminder/savedreminder.h"

#include <QString>

#include <optional>

// The armed reminder kept between runs, and this program's hold on it. Of
// all the user's running programs (one per display), only the holder of
// the lock beside the file reads, writes or removes it; the system lets go
// of the lock when its holder ends, so that the next start restores what
// it left. While it holds a kept reminder, an autostart entry starts the
// program at the next login to restore it.
class KeptReminder {
public:
    KeptReminder(const QString& stateFolder, const QString& autostartFolder, const QString& executable);

    // Whether a file is kept, held or not, read or not.
    bool anyKept();
    // Takes hold of the kept reminder; nothing when none is kept (an
    // autostart entry left without one is removed then) or another running
    // program holds it. A file that cannot be read is set aside and
    // let go of; the RuntimeError thrown then says so.
    std::optional<SavedReminder> claim();
    // Sets aside the claimed file, which holds a reminder that cannot be
    // armed, and lets go of it; the message says why, where it went, and
    // that it is not armed.
    QString refuse(const QString& reason);
    // Saves the reminder, taking hold of the file first where this program
    // does not hold it yet. Throws RuntimeError, also when another program
    // holds the file, or when it holds a reminder left by one that ended.
    // Kept, but without the autostart entry, it returns what went wrong.
    std::optional<QString> keep(const SavedReminder& reminder);
    // Removes the file this program holds and lets go of it; the file of
    // another program is left alone. Throws RuntimeError.
    void forget();
    bool holds() const { return lock.has_value(); }

    QString filePath() const { return file; }

private:
    bool takeHold();
    void letGo();
    void removeEntry();

    QString folder;
    QString file;
    AutostartEntry entry;
    std::optional<FileLock> lock;
    bool entryWritten = false;
};
