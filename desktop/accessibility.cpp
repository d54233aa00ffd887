#include "app/accessibility.h"

#include "app/form.h"

#include <QAccessibleWidget>

namespace Accessibility {

namespace {

QAccessibleInterface* windowInterface(const QString& className, QObject* object)
{
    if (className != QLatin1String(Form::staticMetaObject.className()) || !object->isWidgetType())
        return nullptr;
    // A window's accessible name is its title.
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

} // namespace

void install()
{
    QAccessible::installFactory(windowInterface);
}

} // namespace Accessibility
