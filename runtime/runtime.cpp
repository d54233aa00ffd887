#include "runtime/runtime.h"

#include "desktop/accessibility.h"
#include "desktop/netwmstate.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

Runtime::Runtime(Platform& platform, const QLocale& locale, Folders folders)
    : desktop(platform)
    , waits(*this, platform)
    , texts(locale)
    , places(std::move(folders))
    , pulse(platform, platform.alarm())
{
    // The designs name Windows faces; these stand in for them, with the
    // same metrics where a metric-compatible face exists.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("MS Serif"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    // The font of every control that sets none of its own.
    QApplication::setFont(Design::font(QStringLiteral("MS Sans Serif"), 8.25, false, QFont::SansSerif));
    Accessibility::install(Form::staticMetaObject);
}

Runtime::~Runtime()
{
    // Unloaded windows wait for the event loop to delete them; once the
    // loop is gone, nobody else will.
    for (const QPointer<Form>& window : std::as_const(created))
        delete window.data();
}

void Runtime::unload(Form& window)
{
    const auto entry = windows.constFind(window.objectName());
    if (entry == windows.cend() || entry.value() != &window)
        return;
    windows.erase(entry);
    // An unloaded window's timers are gone at once, even though the object
    // itself is deleted only when control is back in the event loop.
    for (SecondTimer* timer : window.findChildren<SecondTimer*>())
        timer->setEnabled(false);
    for (QTimer* timer : window.findChildren<QTimer*>())
        timer->stop();
    window.hide();
    // Its own menus and dialogs go with it, which ends their waits.
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (child->isWindow() && child->isVisible())
            child->close();
    }
    emit window.unloaded();
    unloadedNotYetDeleted.append(&window);
    if (!waits.underWay())
        finishUnloads();
}

void Runtime::finishUnloads()
{
    for (const QPointer<Form>& window : std::exchange(unloadedNotYetDeleted, {})) {
        if (window)
            window->deleteLater();
    }
    if (windows.isEmpty())
        emit lastWindowUnloaded();
}

void Runtime::waitsOver()
{
    for (const QPointer<QWidget>& window : closesDuringWaits.take()) {
        if (window)
            window->close();
    }
    if (!unloadedNotYetDeleted.isEmpty())
        finishUnloads();
}

void Runtime::messageBox(const QString& prompt, const QString& title, BoxArrival arrival)
{
    waits.messageBox(prompt, title, BoxIcon::None, arrival);
}

void Runtime::reportFailure(const QString& message)
{
    std::fprintf(stderr, "tesvorclock: %s\n", qPrintable(message));
    waits.messageBox(message, QStringLiteral("TesvorClock error"), BoxIcon::Critical, BoxArrival::Asked);
}

class Runtime::ModalWaits::Wait {
public:
    explicit Wait(ModalWaits& waits)
        : waits(waits)
    {
        ++waits.depth;
    }
    ~Wait()
    {
        if (--waits.depth == 0)
            waits.runtime.waitsOver();
    }
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;

private:
    ModalWaits& waits;
};

Runtime::ModalWaits::ModalWaits(Runtime& runtime, Platform& desktop)
    : runtime(runtime)
    , desktop(desktop)
{
}

void Runtime::ModalWaits::messageBox(const QString& prompt, const QString& title, BoxIcon icon,
                                     BoxArrival arrival)
{
    const Wait wait(*this);
    desktop.messageBox(prompt, title, icon, arrival);
}

std::optional<QColor> Runtime::ModalWaits::chooseColor(QWidget* parent, const QColor& initial,
                                                       bool withHelpButton)
{
    const Wait wait(*this);
    return desktop.chooseColor(parent, initial, withHelpButton);
}

void Runtime::ModalWaits::popupMenu(QMenu& menu, std::optional<QPoint> position)
{
    const Wait wait(*this);
    desktop.popupMenu(menu, position);
}

Form* Runtime::loadedWindow(const QString& name) const
{
    return windows.value(name).data();
}

void Runtime::registerWindow(Form& window)
{
    windows.insert(window.objectName(), &window);
    created.removeIf([](const QPointer<Form>& gone) { return gone.isNull(); });
    created.append(&window);
    connect(&window, &QObject::destroyed, this, [this, name = window.objectName()] {
        // Deleted without an unload: forget it all the same.
        if (windows.contains(name) && windows.value(name).isNull()) {
            windows.remove(name);
            if (windows.isEmpty())
                emit lastWindowUnloaded();
        }
    });
}

void Runtime::showInFront(Form& window)
{
    // Window managers offer a minimise button whatever the window asks for,
    // and a minimised window without a taskbar button could not come back.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    NetWmState::moveToCurrentDesktop(window);
    window.show();
    window.raise();
    window.activateWindow();
}
