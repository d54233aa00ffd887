/*
 * Builds Unix socket addresses from file paths, makes close-on-exec stream sockets and connects
 * them, reporting every failure as -1.
 */
#include "desktop/unixsocket.h"

#include <QFile>

#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace UnixSocket {

Address addressOf(const QString& path)
{
    Address result;
    const QByteArray name = QFile::encodeName(path);
    result.address.sun_family = AF_UNIX;
    // The strict comparison leaves room for the terminating NUL, which the copy of size plus one
    // takes along from the QByteArray. A path exactly as long as sun_path does not fit.
    result.fits = size_t(name.size()) < sizeof result.address.sun_path;
    if (result.fits)
        std::memcpy(result.address.sun_path, name.constData(), size_t(name.size()) + 1);
    return result;
}

int newSocket(int flags)
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0);
}

int connectTo(const QString& path)
{
    const Address address = addressOf(path);
    if (!address.fits)
        return -1;
    const int connection = newSocket();
    if (connection < 0)
        return -1;
    // The socket is blocking unless flags said otherwise, and a refused or missing path closes it
    // again.
    if (::connect(connection, reinterpret_cast<const sockaddr*>(&address.address), sizeof address.address) != 0) {
        ::close(connection);
        return -1;
    }
    return connection;
}

} // namespace UnixSocket
