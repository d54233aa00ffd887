#pragma once

#include <QByteArray>
#include <QString>

// The desktop entry that starts the program at the user's next login while
// a reminder is kept, so that the reminder comes back without the user
// having to start the clock. It starts the program with the option that
// restores the reminder alone.
class AutostartEntry {
public:
    static inline const QString fileName = QStringLiteral("org.example.tesvorclock.reminder.desktop");
    // The user's own entry for the clock, as the menu entry copied there.
    static inline const QString clockFileName = QStringLiteral("org.example.tesvorclock.desktop");
    static inline const QString restoreOption = QStringLiteral("--restore-reminder");

    // No folder: no entry is ever written.
    AutostartEntry(const QString& autostartFolder, const QString& executable);

    // Written with the careful writer, unless the user's own enabled entry
    // starts the clock at login anyway; then one of ours is removed. Throws
    // SmallFile::Failure.
    void write() const;
    // Throws SmallFile::Failure.
    void remove() const;

    QString filePath() const;
    // The entry's text; the program is named as found on the PATH where
    // that is this very program (as an install's link), by its path otherwise.
    QByteArray content() const;
    bool userStartsClock() const;

private:
    QString folder;
    QString program;
};
