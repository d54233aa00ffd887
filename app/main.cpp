#include "app/qtplatform.h"
#include "app/runtime.h"
#include "clock/form1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The program lives while any window is loaded, hidden ones included.
    QApplication::setQuitOnLastWindowClosed(false);

    QtPlatform platform;
    Runtime runtime(platform, QLocale::system(), QCoreApplication::applicationDirPath());
    QObject::connect(&runtime, &Runtime::lastWindowUnloaded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    if (!runtime.start<Form1>())
        return 1;
    return QApplication::exec();
}
