#pragma once

#include <QByteArray>
#include <QList>

// The windows keep their design positions, the desktop's title bars and the
// window manager's placement only on an X server: under Wayland a client
// cannot place its windows. A session's X server (XWayland in a Wayland
// session) is therefore preferred, unless the user has chosen a platform.
namespace DisplayPlatform {

// The platforms to ask Qt for, in order, or empty to leave the choice to
// Qt: the user named one in QT_QPA_PLATFORM or with -platform, or the
// session has no X server.
QByteArray preferred(const QList<QByteArray>& arguments, const QByteArray& qpaPlatform,
                     const QByteArray& display);

// Applies the preference to this process; before QApplication exists.
void choose(int argc, char* argv[]);

} // namespace DisplayPlatform
