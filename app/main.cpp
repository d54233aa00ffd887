#include "clock/form1.h"
#include "desktop/displayplatform.h"
#include "desktop/userfolders.h"
#include "reminder/form2.h"
#include "runtime/qtplatform.h"
#include "runtime/runtime.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    // Each second repaints a few thousand pixels. Uploaded through shared
    // memory, every repaint costs the process two more wake-ups (the X
    // server's completion event, read by Qt's event thread and passed on);
    // plain uploads of so few pixels cost nothing noticeable.
    qputenv("QT_XCB_NO_MITSHM", "1");
    DisplayPlatform::choose(argc, argv);
    QApplication app(argc, argv);
    // Under Wayland the window's application id; it names the menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.tesvorclock"));
    // The program lives while any window is loaded, hidden ones included.
    QApplication::setQuitOnLastWindowClosed(false);

    QtPlatform platform;
    const Folders folders{QCoreApplication::applicationDirPath(),
                          QDir(UserFolders::stateHome()).filePath(QStringLiteral("tesvorclock"))};
    Runtime runtime(platform, QLocale::system(), folders);
    QObject::connect(&runtime, &Runtime::lastWindowUnloaded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    if (!runtime.start<Form1>())
        return 1;
    Form2::restoreSaved(runtime);
    return QApplication::exec();
}
