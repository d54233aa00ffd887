#include "app/commandline.h"
#include "app/startmessages.h"
#include "clock/form1.h"
#include "desktop/displayplatform.h"
#include "desktop/sessionbus.h"
#include "desktop/singleinstance.h"
#include "desktop/userfolders.h"
#include "desktop/waylandfixedsize.h"
#include "reminder/form2.h"
#include "reminder/reminder.h"
#include "runtime/qtplatform.h"
#include "runtime/runtime.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <exception>

namespace {

QList<QByteArray> argumentsOf(int argc, char* argv[])
{
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(argv[i]);
    return arguments;
}

QStringList textsOf(const QList<QByteArray>& arguments)
{
    QStringList texts;
    for (const QByteArray& argument : arguments)
        texts.append(QString::fromLocal8Bit(argument));
    return texts;
}

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// The user's folders of the program, known before any display is reached;
// the program's own folder and path are added once the application exists.
Folders userFolders()
{
    const QString program = QStringLiteral("tesvorclock");
    return {QString(), QDir(UserFolders::configHome()).filePath(program),
            QDir(UserFolders::stateHome()).filePath(program),
            QDir(UserFolders::configHome()).filePath(QStringLiteral("autostart")), QString()};
}

Folders withProgram(Folders folders)
{
    folders.program = QCoreApplication::applicationDirPath();
    folders.executable = QCoreApplication::applicationFilePath();
    return folders;
}

// A later start asks for the clock: loaded anew if it was closed.
void showClock(Runtime& runtime)
{
    try {
        runtime.show<Form1>();
    } catch (const RuntimeError& error) {
        runtime.reportFailure(error.message());
    }
}

} // namespace

// Any failure before the clock shows (no wall-clock timer, no memory) ends
// the start with one line and status 1, never with an abort; the locals,
// the single-instance socket among them, are gone by the time it is said.
int main(int argc, char* argv[])
try {
    // Standard error is written at best effort, here and in Qt: a file-size
    // limit on the file it goes to (as display managers give it), or a
    // reader gone from its pipe, must not end the program and an armed
    // reminder with it. Both signals stay ignored for the program's life;
    // the writes fail instead.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);

    // The command line first: help and version need no display.
    const QList<QByteArray> arguments = argumentsOf(argc, argv);
    const CommandLine::Request request = CommandLine::parse(textsOf(arguments));
    switch (request.action) {
    case CommandLine::Action::Help:
        print(stdout, CommandLine::usage());
        return 0;
    case CommandLine::Action::Version:
        print(stdout, CommandLine::version());
        return 0;
    case CommandLine::Action::Refuse:
        print(stderr, CommandLine::refusal(request.problem));
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    const Folders folders = userFolders();
    // Started at login for a reminder that has gone since: nothing to do.
    if (request.reminderOnly && Reminder::noneKept({folders.state, folders.autostart, QString()}))
        return 0;
    const DisplayPlatform::Session session = DisplayPlatform::Session::current(arguments, request.display);
    if (const auto missing = DisplayPlatform::unreachable(session)) {
        print(stderr, QStringLiteral("tesvorclock: %1\n").arg(*missing));
        return 1;
    }

    // Each second repaints a few thousand pixels. Uploaded through shared
    // memory, every repaint costs the process two more wake-ups (the X
    // server's completion event, read by Qt's event thread and passed on);
    // plain uploads of so few pixels cost nothing noticeable.
    qputenv("QT_XCB_NO_MITSHM", "1");
    DisplayPlatform::choose(session);
    StartMessages startMessages;
    SessionBus::neverLaunchOne();
    QApplication app(argc, argv);
    // Under Wayland the window's application id; it names the menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.tesvorclock"));
    // The program lives while any window is loaded, hidden ones included.
    QApplication::setQuitOnLastWindowClosed(false);
    WaylandFixedSize::keepWindowsAsTheyAre(app);

    SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                            DisplayPlatform::displayName(session, QGuiApplication::platformName()));
    switch (instance.claim(request.reminderOnly ? SingleInstance::Ask::WhetherRunning
                                                : SingleInstance::Ask::ShowClock)) {
    case SingleInstance::Outcome::HandedOver:
        return 0;
    case SingleInstance::Outcome::NotAnswering:
        print(stderr, QStringLiteral("tesvorclock: a TesvorClock already runs on this display but does not "
                                     "answer (%1)\n")
                          .arg(QDir::toNativeSeparators(instance.socketPath())));
        return 1;
    case SingleInstance::Outcome::First:
        break;
    }
    startMessages.setCleanUp([&instance] { instance.withdraw(); });

    QtPlatform platform;
    Runtime runtime(platform, QLocale::system(), withProgram(folders));
    QObject::connect(&runtime, &Runtime::lastWindowUnloaded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QObject::connect(&instance, &SingleInstance::showRequested, &runtime, [&runtime] { showClock(runtime); });
    if (request.reminderOnly) {
        Form2::restoreSaved(runtime);
        if (runtime.loadedCount() == 0)
            return 0;
        startMessages.release();
        return QApplication::exec();
    }
    if (!runtime.start<Form1>())
        return 1;
    Form2::restoreSaved(runtime);
    startMessages.release();
    return QApplication::exec();
} catch (const RuntimeError& error) {
    print(stderr, QStringLiteral("tesvorclock: %1\n").arg(error.message().simplified()));
    return 1;
} catch (const std::exception& error) {
    print(stderr, QStringLiteral("tesvorclock: cannot start: %1\n").arg(QString::fromLocal8Bit(error.what())));
    return 1;
}
