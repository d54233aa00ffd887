#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The program's own options, and Qt's, which it passes on.
namespace CommandLine {

enum class Action { Run, Help, Version, Refuse };

struct Request {
    Action action = Action::Run;
    QString problem;                // why a refused command line is refused
    std::optional<QString> display; // the X display named with -display
    // Only the kept reminder, with no clock window: the start at login
    // while a reminder is kept.
    bool reminderOnly = false;
};

// The arguments without the program's name.
Request parse(const QStringList& arguments);

// What --help prints: the options, where the files are kept, how the
// program ends. The man page is made from it.
QString usage();
// What a refused command line prints: the problem and where to look.
QString refusal(const QString& problem);
QString version();

} // namespace CommandLine
