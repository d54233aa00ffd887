#pragma once

#include <QString>

#include <sys/un.h>

// Unix stream sockets named by a path: the single-instance link and a
// Wayland compositor's socket.
namespace UnixSocket {

struct Address {
    sockaddr_un address{};
    bool fits = false; // whether the path fits into an address at all
};

Address addressOf(const QString& path);

// A new stream socket, closed on exec; -1 when none can be made.
int newSocket(int flags = 0);

// A socket connected to the program that listens at the path, or -1: a
// socket file left by a program that ended refuses the connection.
int connectTo(const QString& path);

} // namespace UnixSocket
