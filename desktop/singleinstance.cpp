#include "desktop/singleinstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QLockFile>

#include <cstdio>

namespace {

const QByteArray showRequest = "show\n";
const QByteArray done = "ok\n";
// A running program answers at once; one that takes longer is stuck.
constexpr int answerWaitMsecs = 5000;
// Starts at the same moment take turns; a lock older than this belongs to a
// start that died.
constexpr int lockWaitMsecs = 10000;

} // namespace

SingleInstance::SingleInstance(const QString& folder, const QString& display)
    : path(QDir(folder).filePath(socketName(display)))
    , lockPath(path + QStringLiteral(".lock"))
{
    connect(&server, &QLocalServer::newConnection, this, &SingleInstance::answer);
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

SingleInstance::Outcome SingleInstance::claim()
{
    QLockFile turn(lockPath);
    turn.setStaleLockTime(lockWaitMsecs);
    turn.tryLock(lockWaitMsecs);
    QLocalSocket running;
    running.connectToServer(path);
    if (running.waitForConnected(answerWaitMsecs)) {
        running.write(showRequest);
        while (!running.canReadLine() && running.waitForReadyRead(answerWaitMsecs)) {
        }
        return running.canReadLine() && running.readLine() == done ? Outcome::HandedOver
                                                                   : Outcome::NotAnswering;
    }
    listen();
    return Outcome::First;
}

void SingleInstance::listen()
{
    // Nobody listens: a socket left there is a killed program's.
    QLocalServer::removeServer(path);
    server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server.listen(path))
        std::fprintf(stderr,
                     "tesvorclock: cannot listen on %s, so a second start will not find this one: %s\n",
                     qPrintable(QDir::toNativeSeparators(path)), qPrintable(server.errorString()));
}

void SingleInstance::answer()
{
    while (QLocalSocket* later = server.nextPendingConnection()) {
        connect(later, &QLocalSocket::disconnected, later, &QObject::deleteLater);
        connect(later, &QLocalSocket::readyRead, this, [this, later] {
            if (!later->canReadLine() || later->readLine() != showRequest)
                return;
            emit showRequested();
            later->write(done);
            later->disconnectFromServer();
        });
    }
}
