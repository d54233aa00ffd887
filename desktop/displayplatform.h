#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The windows keep their design positions, the desktop's title bars and the
// window manager's placement only on an X server: under Wayland a client
// cannot place its windows. A session's X server (XWayland in a Wayland
// session) is therefore preferred, unless the user has chosen a platform.
namespace DisplayPlatform {

// What the command line and the environment say of the session's displays.
struct Session {
    bool platformChosen = false; // in QT_QPA_PLATFORM or with -platform
    QByteArray xDisplay;         // named with -display, or in DISPLAY
    QByteArray waylandDisplay;   // WAYLAND_DISPLAY
    QByteArray runtimeFolder;    // XDG_RUNTIME_DIR, where Wayland sockets are

    // Of this process; `displayArgument` is the value of -display, if given.
    static Session current(const QList<QByteArray>& arguments, const std::optional<QString>& displayArgument);
};

// The platforms to ask Qt for, in order, or empty to leave the choice to
// Qt: the user chose, or the session has no X server.
QByteArray preferred(const Session& session);

// Applies the preference to this process; before QApplication exists.
void choose(const Session& session);

// Why no window could be shown, in one line: the session names no display,
// or none that answers. Nothing where a display answers, or where the user
// chose a platform and so takes what Qt says.
std::optional<QString> unreachable(const Session& session);

// The display the windows appear on, as Qt's platform reached it: one
// program runs per user and display.
QString displayName(const Session& session, const QString& platformName);

} // namespace DisplayPlatform
