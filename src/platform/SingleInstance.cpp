#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

#include "utilities/DebugPrint.h"

namespace {

const QByteArray kRaise = "raise\n";

bool socketAddress(const QByteArray& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path)) return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// Asks the running program to come forward; false when it cannot be reached.
bool askToRaise(const QByteArray& socketPath) {
    sockaddr_un address;
    if (!socketAddress(socketPath, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ok = ok && ::send(fd, kRaise.constData(), size_t(kRaise.size()), MSG_NOSIGNAL) ==
                   ssize_t(kRaise.size());
    ::close(fd);
    return ok;
}

}  // namespace

SingleInstance::SingleInstance(QString folder, QString key, QObject* parent)
    : QObject(parent), _folder(std::move(folder)), _key(std::move(key)) {}

SingleInstance::~SingleInstance() {
    if (_listenFd >= 0) {
        delete _notifier;
        ::close(_listenFd);
        ::unlink(socketPath().constData());
    }
    if (_lockFd >= 0) ::close(_lockFd);  // lets the lock go
}

QString SingleInstance::defaultFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

QString SingleInstance::keyFor(const QString& dataFolder) {
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(dataFolder), QCryptographicHash::Sha1);
    return QStringLiteral("Tonewell-%1-%2")
        .arg(::getuid())
        .arg(QString::fromLatin1(hash.toHex().left(16)));
}

SingleInstance::Outcome SingleInstance::start() {
    const QDir dir(_folder);
    const QByteArray lockPath = QFile::encodeName(dir.filePath(_key + QStringLiteral(".lock")));
    const QByteArray socketPath = this->socketPath();
    _lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (_lockFd < 0) {
        // Better to run unguarded than not at all.
        debugPrint(QStringLiteral("Cannot make the lock %1 (%2); not checking for another run")
                       .arg(QString::fromLocal8Bit(lockPath),
                            QString::fromLocal8Bit(std::strerror(errno))));
        return Outcome::First;
    }
    if (::flock(_lockFd, LOCK_EX | LOCK_NB) == 0) {
        listen();
        return Outcome::First;
    }
    const int error = errno;
    ::close(_lockFd);
    _lockFd = -1;
    if (error != EWOULDBLOCK) {
        debugPrint(QStringLiteral("Cannot take the lock %1 (%2); not checking for another run")
                       .arg(QString::fromLocal8Bit(lockPath),
                            QString::fromLocal8Bit(std::strerror(error))));
        return Outcome::First;
    }
    return askToRaise(socketPath) ? Outcome::Raised : Outcome::AlreadyRunning;
}

QByteArray SingleInstance::socketPath() const {
    return QFile::encodeName(QDir(_folder).filePath(_key + QStringLiteral(".socket")));
}

void SingleInstance::listen() {
    const QByteArray socketPath = this->socketPath();
    sockaddr_un address;
    if (!socketAddress(socketPath, address)) return;
    // Whoever made it before let the lock go, so nobody listens there any more.
    ::unlink(socketPath.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 4) != 0) {
        ::close(fd);
        return;
    }
    _listenFd = fd;
    _notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, &SingleInstance::onConnection);
}

void SingleInstance::onConnection() {
    const int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    // The ask is sent whole right after connecting; one that never comes must not hold
    // the window, and a stranger's bytes ask nothing.
    const timeval wait{0, 200 * 1000};
    (void)::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char buffer[16] = {};
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    ::close(fd);
    if (n == ssize_t(kRaise.size()) && QByteArray(buffer, int(n)) == kRaise) {
        debugPrint(QStringLiteral("Another start of Tonewell asked for this window"));
        Q_EMIT raiseRequested();
    }
}
