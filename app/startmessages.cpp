/*
 * Holds Qt's log messages in file-level state while a StartMessages object lives. The constructor
 * installs holdOrEnd as the handler, keeping the one it replaces, and each non-fatal message is
 * appended to held. A fatal message instead writes one line built by fatalLine, runs the clean-up
 * from setCleanUp and ends the process with status 1. release, also run by the destructor,
 * restores the previous handler, drops the clean-up and replays the held messages in order; a
 * second call does nothing.
 */
#include "app/startmessages.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

struct Held {
    QtMsgType type;
    const char* category; // a logging category's name, which lives as long as the program
    QString text;
};

QtMessageHandler previous = nullptr;
bool holding = false;
QList<Held> held;
std::function<void()> beforeEnding;

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        held.append({type, context.category, text});
        return;
    }
    QStringList warnings;
    // Debug and info messages are left out, so the cause is the first warning or critical message
    // held.
    for (const Held& message : std::as_const(held)) {
        if (message.type != QtDebugMsg && message.type != QtInfoMsg)
            warnings.append(message.text);
    }
    const QString line
        = StartMessages::fatalLine(QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM")), warnings, text);
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    if (beforeEnding)
        beforeEnding();
    // Qt is in the middle of its own start: nothing of it is torn down.
    std::_Exit(1);
}

} // namespace

StartMessages::StartMessages()
{
    // A second instance made while holding must not install again, or previous would become
    // holdOrEnd itself.
    if (!holding)
        previous = qInstallMessageHandler(holdOrEnd);
    holding = true;
}

StartMessages::~StartMessages()
{
    release();
}

void StartMessages::setCleanUp(std::function<void()> cleanUp)
{
    beforeEnding = std::move(cleanUp);
}

void StartMessages::release()
{
    if (!holding)
        return;
    qInstallMessageHandler(previous);
    holding = false;
    beforeEnding = {};
    for (const Held& message : std::exchange(held, {})) {
        // Replayed messages keep their category but carry no file, line or function.
        const QMessageLogContext context(nullptr, 0, nullptr, message.category);
        qt_message_output(message.type, context, message.text);
    }
}

QString StartMessages::fatalLine(const QString& platform, const QStringList& warnings, const QString& fatal)
{
    // Without warnings the cause is the fatal text's first line, cut at its first ". ": "Could not
    // connect. Reason here" gives "Could not connect".
    QString cause = warnings.isEmpty() ? fatal.section(u'\n', 0, 0).section(QLatin1String(". "), 0, 0)
                                       : warnings.first();
    cause = cause.simplified();
    if (cause.endsWith(u'.'))
        cause.chop(1);
    const QString where = platform.isEmpty() ? QStringLiteral("Qt's platform")
                                             : QStringLiteral("Qt's platform \"%1\"").arg(platform);
    return QStringLiteral("tesvorclock: %1 could not start: %2\n").arg(where, cause);
}
