#include "desktop/singleinstance.h"

#include "desktop/unixsocket.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray showRequest = "show\n";
const QByteArray presenceRequest = "here?\n";
const qsizetype longestRequest = std::max(showRequest.size(), presenceRequest.size());
const QByteArray done = "ok\n";
// A running program answers at once; one that takes longer is stuck.
constexpr int answerWaitMsecs = 5000;

// Waits for the descriptor to be ready, up to the time left.
bool ready(int descriptor, short events, int msecs)
{
    pollfd wanted{descriptor, events, 0};
    int result;
    do {
        result = ::poll(&wanted, 1, msecs);
    } while (result < 0 && errno == EINTR);
    return result > 0;
}

// Starts at the same moment take turns while they find out which is first.
// The lock file lasts only while a start holds it: the holder removes it
// before letting go, and a start that locked a file already removed tries
// again on the one now there.
class Turn {
public:
    explicit Turn(const QString& lockPath)
        : path(QFile::encodeName(lockPath))
    {
        for (;;) {
            descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (descriptor < 0)
                return;
            int locked;
            do {
                locked = ::flock(descriptor, LOCK_EX);
            } while (locked != 0 && errno == EINTR);
            if (locked != 0) {
                // No turns then, as without a lock file at all.
                ::close(descriptor);
                descriptor = -1;
                return;
            }
            struct stat held {};
            struct stat named {};
            if (::fstat(descriptor, &held) == 0 && ::stat(path.constData(), &named) == 0
                && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
                return;
            ::close(descriptor);
        }
    }
    ~Turn()
    {
        if (descriptor >= 0) {
            ::unlink(path.constData());
            ::close(descriptor);
        }
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

private:
    QByteArray path;
    int descriptor = -1;
};

} // namespace

SingleInstance::SingleInstance(const QString& folder, const QString& display)
    : path(QDir(folder).filePath(socketName(display)))
{
}

SingleInstance::~SingleInstance()
{
    withdraw();
}

void SingleInstance::withdraw()
{
    incoming.reset();
    if (listening >= 0) {
        ::close(listening);
        listening = -1;
        ::unlink(QFile::encodeName(path).constData());
    }
}

QString SingleInstance::socketName(const QString& display)
{
    QString name = QStringLiteral("tesvorclock-");
    for (const QChar c : display) {
        const bool plain = (c.isLetterOrNumber() && c.unicode() < 128) || c == u'.' || c == u'-' || c == u'_';
        name += plain ? c : u'_';
    }
    return name;
}

SingleInstance::Outcome SingleInstance::claim(Ask ask)
{
    // Starts take turns, so that none binds the path while another takes
    // over a stale socket there: both would think themselves the first.
    const Turn turn(path + QStringLiteral(".lock"));
    // The usual start: nobody has the socket, and binding it is the claim.
    if (listen())
        return Outcome::First;
    if (const int connection = UnixSocket::connectTo(path); connection >= 0) {
        const Outcome outcome = askRunningProgram(connection, ask);
        ::close(connection);
        return outcome;
    }
    // Nobody listens: a socket left there is a killed program's.
    ::unlink(QFile::encodeName(path).constData());
    if (!listen())
        std::fprintf(stderr,
                     "tesvorclock: cannot listen on %s, so a second start will not find this one: %s\n",
                     qPrintable(QDir::toNativeSeparators(path)), std::strerror(errno));
    return Outcome::First;
}

bool SingleInstance::listen()
{
    const UnixSocket::Address address = UnixSocket::addressOf(path);
    if (!address.fits) {
        errno = ENAMETOOLONG;
        return false;
    }
    // Accepts without waiting: the notifier says when someone is there.
    const int descriptor = UnixSocket::newSocket(SOCK_NONBLOCK);
    if (descriptor < 0)
        return false;
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address.address), sizeof address.address) != 0
        || ::listen(descriptor, 4) != 0) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return false;
    }
    listening = descriptor;
    incoming = std::make_unique<QSocketNotifier>(listening, QSocketNotifier::Read);
    connect(incoming.get(), &QSocketNotifier::activated, this, &SingleInstance::acceptLaterStarts);
    return true;
}

SingleInstance::Outcome SingleInstance::askRunningProgram(int connection, Ask ask) const
{
    const QByteArray& request = ask == Ask::ShowClock ? showRequest : presenceRequest;
    if (::send(connection, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size())
        return Outcome::NotAnswering;
    QByteArray answer;
    char buffer[16];
    while (!answer.contains('\n') && ready(connection, POLLIN, answerWaitMsecs)) {
        const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
        if (count <= 0)
            break;
        answer.append(buffer, count);
    }
    return answer == done ? Outcome::HandedOver : Outcome::NotAnswering;
}

void SingleInstance::acceptLaterStarts()
{
    int connection;
    while ((connection = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0)
        answer(connection);
}

// A later start sends its request as soon as it is connected; the answer
// waits for it without holding up the program.
void SingleInstance::answer(int connection)
{
    auto* readable = new QSocketNotifier(connection, QSocketNotifier::Read, this);
    auto request = std::make_shared<QByteArray>();
    connect(readable, &QSocketNotifier::activated, this, [this, readable, request, connection] {
        char buffer[16];
        const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
        if (count < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (count > 0)
            request->append(buffer, count);
        if (count > 0 && !request->contains('\n') && request->size() < longestRequest)
            return;
        if (*request == showRequest)
            emit showRequested();
        if (*request == showRequest || *request == presenceRequest)
            ::send(connection, done.constData(), size_t(done.size()), MSG_NOSIGNAL);
        readable->setEnabled(false);
        readable->deleteLater();
        ::close(connection);
    });
}
