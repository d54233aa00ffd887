#pragma once

#include <QMetaObject>

// What the program's windows tell a screen reader.
namespace Accessibility {

// Exposes every window of the given class, and of classes derived from it,
// as a frame named by its title, rather than as a nameless filler.
// Installing it again does nothing.
void install(const QMetaObject& windowClass);

} // namespace Accessibility
