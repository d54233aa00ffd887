#include "desktop/accessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace Accessibility {

namespace {

// A factory is a plain function: the class it serves is kept here.
const QMetaObject* framedClass = nullptr;

QAccessibleInterface* windowInterface(const QString& className, QObject* object)
{
    if (!framedClass || className != QLatin1String(framedClass->className()) || !object->isWidgetType())
        return nullptr;
    // A window's accessible name is its title.
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

} // namespace

void install(const QMetaObject& windowClass)
{
    if (framedClass)
        return;
    framedClass = &windowClass;
    QAccessible::installFactory(windowInterface);
}

} // namespace Accessibility
