#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Qt ends the program with an abort when its platform cannot start (a
// display that stopped answering, a platform the user chose that is not
// there), after a few lines of its own. While an instance lives, Qt's
// messages are held, and a fatal one ends the program with one line naming
// the cause and status 1 instead. One instance at a time.
class StartMessages {
public:
    StartMessages();
    // Releases them.
    ~StartMessages();
    StartMessages(const StartMessages&) = delete;
    StartMessages& operator=(const StartMessages&) = delete;

    // What a fatal message does before it ends the program: remove the
    // single-instance socket, say.
    void setCleanUp(std::function<void()> cleanUp);
    // Passes the held messages on as Qt would have printed them, and lets
    // Qt's own handling take over again.
    void release();

    // The line a fatal message ends the start with: the first warning held
    // before it names the cause when there is one, the fatal message's first
    // sentence otherwise.
    static QString fatalLine(const QString& platform, const QStringList& warnings, const QString& fatal);
};
