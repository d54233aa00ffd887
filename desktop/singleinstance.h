#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

// One running program per user and display. The first start listens on a
// local socket in the user's runtime folder; a later start finds it, asks it
// to show its clock, and ends. A socket left by a program that was killed
// answers nobody: the next start takes it over. Plain Unix sockets, bound
// at once: a start with nobody running pays a few system calls for it.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        First,        // this process listens now
        HandedOver,   // the running program took the request
        NotAnswering, // a running program took the connection and no request
    };

    // What a later start asks of the running program.
    enum class Ask {
        ShowClock,
        // Only whether one runs: a start at login for a kept reminder,
        // which the running program holds already.
        WhetherRunning,
    };

    // The socket's name tells the display apart: one clock for each.
    SingleInstance(const QString& folder, const QString& display);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Outcome claim(Ask ask = Ask::ShowClock);
    // Stops listening and removes the socket, as the end of the program does.
    void withdraw();
    QString socketPath() const { return path; }

    // A file name made of the display's name: letters, digits, '-', '.', '_'.
    static QString socketName(const QString& display);

signals:
    // A later start asks for the clock window.
    void showRequested();

private:
    bool listen();
    Outcome askRunningProgram(int connection, Ask ask) const;
    void acceptLaterStarts();
    void answer(int connection);

    QString path;
    int listening = -1;
    std::unique_ptr<QSocketNotifier> incoming;
};
