#pragma once

#include <QByteArray>

// The user's session bus, which the accessibility bridge and the platform
// theme use when there is one.
namespace SessionBus {

// The address to use when none is set: the user's bus in the runtime
// folder where it exists, or none at all; libdbus would otherwise start a
// bus of its own (dbus-launch) that outlives the program. Empty when an
// address is set already.
QByteArray addressWhenUnset(const QByteArray& address, const QByteArray& runtimeFolder);

// Applies it to this process; before anything connects to a bus.
void neverLaunchOne();

} // namespace SessionBus
