#include "desktop/waylandfixedsize.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include "xdg-shell-client-protocol.h"

namespace WaylandFixedSize {

namespace {

constexpr Qt::WindowStates enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;
const char* const watchedProperty = "fixedSizeWatched";

bool isFixedSize(const QWindow& window)
{
    return window.minimumSize() == window.maximumSize();
}

// Runs inside QWindow::setWindowStates(), after Qt has queued its request
// and before the compositor has seen it: Qt would send no withdrawal, as it
// compares with the state the compositor last set.
void withdraw(QWindow& window)
{
    const Qt::WindowStates asked = window.windowStates() & enlarged;
    if (!asked || !isFixedSize(window))
        return;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (auto* toplevel = static_cast<xdg_toplevel*>(
            native ? native->nativeResourceForWindow("xdg_toplevel", &window) : nullptr)) {
        if (asked & Qt::WindowMaximized)
            xdg_toplevel_unset_maximized(toplevel);
        if (asked & Qt::WindowFullScreen)
            xdg_toplevel_unset_fullscreen(toplevel);
    }
    window.setWindowStates(window.windowStates() & ~enlarged);
    // QWidget::showMaximized() sets the widget's state before the window's:
    // that comes back once the widget is done with it.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == &window && (widget->windowState() & enlarged))
            QTimer::singleShot(0, widget,
                               [widget] { widget->setWindowState(widget->windowState() & ~enlarged); });
    }
}

class ShownWindows : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        QWindow* window = static_cast<QWidget*>(watched)->windowHandle();
        if (!window || !static_cast<QWidget*>(watched)->isWindow()
            || window->property(watchedProperty).toBool())
            return false;
        window->setProperty(watchedProperty, true);
        connect(window, &QWindow::windowStateChanged, window, [window] { withdraw(*window); });
        return false;
    }
};

} // namespace

void keepWindowsAsTheyAre(QApplication& application)
{
    // "wayland-egl" and the like are the same platform.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        application.installEventFilter(new ShownWindows(&application));
}

} // namespace WaylandFixedSize
