#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// An armed reminder as it is kept between runs, so that a program ended by
// a logout, a crash or a power cut can restore it at its next start.
struct SavedReminder {
    QString alarmTime; // as typed
    QString message;
    qint64 due = 0; // ms since the epoch
    // When it was armed, for telling a late box from one just armed.
    qint64 armed = due;
    // When the due moment was counted from: the arming, or the last change
    // of the time zone; the due moment counted anew from it tells whether
    // the zone has changed since.
    qint64 since = armed;

    bool operator==(const SavedReminder&) const = default;
};

namespace ReminderFile {

// In the user's state folder of the program.
QString path(const QString& stateFolder);

QByteArray encode(const SavedReminder& reminder);
// Throws RuntimeError, saying what is wrong without the file's name,
// unless the content is a reminder this program wrote.
SavedReminder decode(QByteArrayView content);

// The message for a kept reminder that cannot be used, naming the file.
QString readFailure(const QString& filePath, const QString& reason);

// Nothing when there is no file. Throws RuntimeError with a message that
// names the file and what is wrong.
std::optional<SavedReminder> read(const QString& filePath);
// Saved aside and renamed into place, its folder made where it is missing.
void write(const QString& filePath, const SavedReminder& reminder);
void remove(const QString& filePath);
// Renames a file that cannot be read out of the way and says so, with the
// reason it could not be read.
QString setAsideMessage(const QString& filePath, const QString& readFailure);

} // namespace ReminderFile
