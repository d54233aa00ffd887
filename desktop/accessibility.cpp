#include "desktop/accessibility.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <memory>

namespace Accessibility {

namespace {

// A factory is a plain function: the class it serves is kept here.
const QMetaObject* framedClass = nullptr;
const char* const roleProperty = "accessibleRole";
const char* const originalProperty = "accessibleOriginal";

// Qt leaves an open popup menu out of the application's children, though
// the menu names the application as its parent: a screen reader then
// cannot place the menu, nor its items, in the application.
class ApplicationInterface : public QAccessibleApplication {
public:
    int childCount() const override { return QAccessibleApplication::childCount() + int(openMenus().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows)
            return QAccessibleApplication::child(index);
        const QList<QMenu*> menus = openMenus();
        return index - windows < menus.size() ? QAccessible::queryAccessibleInterface(menus[index - windows])
                                              : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const int window = QAccessibleApplication::indexOfChild(child);
        if (window >= 0 || !child)
            return window;
        const qsizetype menu = openMenus().indexOf(qobject_cast<QMenu*>(child->object()));
        return menu < 0 ? -1 : QAccessibleApplication::childCount() + int(menu);
    }

private:
    static QList<QMenu*> openMenus()
    {
        QList<QMenu*> open;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* menu = qobject_cast<QMenu*>(window); menu && menu->isVisible())
                open.append(menu);
        }
        return open;
    }
};

class AnnouncerInterface : public QAccessibleWidget {
public:
    explicit AnnouncerInterface(Announcer* announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? static_cast<const Announcer*>(widget())->text() : QString();
    }
};

class StandInInterface : public QAccessibleWidget {
public:
    StandInInterface(QWidget* standIn, QWidget* original)
        : QAccessibleWidget(standIn, QAccessible::StaticText)
        , original(original)
    {
    }

    QAccessible::Role role() const override
    {
        const QAccessibleInterface* read = originalInterface();
        return read ? read->role() : QAccessibleWidget::role();
    }

    QString text(QAccessible::Text kind) const override
    {
        const QAccessibleInterface* read = originalInterface();
        return read ? read->text(kind) : QString();
    }

private:
    QAccessibleInterface* originalInterface() const
    {
        return original ? QAccessible::queryAccessibleInterface(original.data()) : nullptr;
    }

    QPointer<QWidget> original;
};

// Qt tells a screen reader that a window became active whenever its
// focus goes to a popup menu, as the menu opens, after the menu's first
// item took the focus: the screen reader would leave the item for the
// window. While a menu is open, the program's windows stay as they are.
void passOnUpdate(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::StateChanged && QApplication::activePopupWidget()
        && static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().active) {
        const QAccessibleInterface* changed = event->accessibleInterface();
        if (changed && changed->role() != QAccessible::PopupMenu)
            return;
    }
    const QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
    if (QPlatformAccessibility* bridge = platform ? platform->accessibility() : nullptr)
        bridge->notifyAccessibilityUpdate(event);
}

QAccessibleInterface* interfaceFor(const QString& className, QObject* object)
{
    if (object == qApp)
        return new ApplicationInterface;
    if (!object->isWidgetType())
        return nullptr;
    if (auto* original = object->property(originalProperty).value<QWidget*>())
        return new StandInInterface(static_cast<QWidget*>(object), original);
    if (className == QLatin1String(Announcer::staticMetaObject.className()))
        return new AnnouncerInterface(static_cast<Announcer*>(object));
    if (!framedClass || className != QLatin1String(framedClass->className()))
        return nullptr;
    // A window's accessible name is its title.
    const QVariant role = object->property(roleProperty);
    return new QAccessibleWidget(static_cast<QWidget*>(object),
                                 role.isValid() ? QAccessible::Role(role.toInt()) : QAccessible::Window);
}

} // namespace

void install(const QMetaObject& windowClass)
{
    if (framedClass)
        return;
    framedClass = &windowClass;
    QAccessible::installFactory(interfaceFor);
    QAccessible::installUpdateHandler(passOnUpdate);
}

void readWholeOnOpening(QWidget& window)
{
    window.setProperty(roleProperty, int(QAccessible::Dialog));
}

void readAs(QWidget& standIn, QWidget& original)
{
    standIn.setProperty(originalProperty, QVariant::fromValue(&original));
}

Announcer::Announcer(QWidget& window)
    : QWidget(&window)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    // Nothing to say yet, so nothing for a screen reader to find.
    hide();
}

void Announcer::announce(const QString& text)
{
    // A screen reader says a notification as it appears; it does not follow
    // one that changes while it stays.
    hide();
    said = text;
    if (window()->isVisible()) {
        show();
        return;
    }
    // Shown in a hidden window, it would appear with the window the next
    // time, and be said again then: it only tells that it appears.
    QAccessibleEvent appears(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&appears);
}

void announceOnHiding(QWidget& window, const QString& text)
{
    // Longer than a window manager takes to give the focus to another window.
    constexpr int focusSettles = 500; // ms
    auto* announcer = window.findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!announcer)
        announcer = new Announcer(window);
    // Whichever comes first says it, once. Queued, the focus change comes
    // to the screen reader first.
    auto* pending = new QObject(announcer);
    const auto said = std::make_shared<bool>(false);
    const auto say = [announcer, pending, text, said] {
        if (*said)
            return;
        *said = true;
        pending->deleteLater();
        announcer->announce(text);
    };
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, pending, say, Qt::QueuedConnection);
    QTimer::singleShot(focusSettles, pending, say);
}

} // namespace Accessibility
