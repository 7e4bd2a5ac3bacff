#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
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

// The other end of a connected socket is the user's own.
bool peerIsUs(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// Asks the running program to come forward; false when it cannot be reached.
bool askToRaise(const QByteArray& socketPath) {
    sockaddr_un address;
    if (!socketAddress(socketPath, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // Someone else's socket under that name is not the running program.
    ok = ok && peerIsUs(fd);
    ok = ok && ::send(fd, kRaise.constData(), size_t(kRaise.size()), MSG_NOSIGNAL) ==
                   ssize_t(kRaise.size());
    ::close(fd);
    return ok;
}

}  // namespace

SingleInstance::SingleInstance(QString dataFolder, QString runtimeFolder, QObject* parent)
    : QObject(parent),
      _dataFolder(std::move(dataFolder)),
      _runtimeFolder(std::move(runtimeFolder)) {}

SingleInstance::~SingleInstance() {
    if (_listenFd >= 0) {
        delete _notifier;
        ::close(_listenFd);
        ::unlink(_socketPath.constData());
    }
    if (_lockFd >= 0) ::close(_lockFd);  // lets the lock go
}

QString SingleInstance::defaultRuntimeFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) return {};
    // A runtime folder that others could write to is no better than the shared one.
    struct stat info {};
    if (::stat(runtime.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        debugPrint(QStringLiteral("The runtime folder %1 is not the user's own; not using it")
                       .arg(QString::fromLocal8Bit(runtime)));
        return {};
    }
    return QString::fromLocal8Bit(runtime);
}

SingleInstance::Outcome SingleInstance::start() {
    // Better to run unguarded than not at all: without its folder the program saves
    // nothing, so a second one could not write over it either.
    auto unguarded = [](const QString& what, int error) {
        debugPrint(QStringLiteral("%1 (%2); not checking for another run")
                       .arg(what, QString::fromLocal8Bit(std::strerror(error))));
        return Outcome::First;
    };
    if (_dataFolder.isEmpty() || !QDir().mkpath(_dataFolder))
        return unguarded(QStringLiteral("No data folder %1").arg(_dataFolder), errno);
    // Every spelling of the folder names one real folder.
    const QString real = QFileInfo(_dataFolder).canonicalFilePath();
    if (real.isEmpty())
        return unguarded(QStringLiteral("Cannot resolve the data folder %1").arg(_dataFolder),
                         errno);
    const QDir dir(real);
    _lockPath = dir.filePath(QStringLiteral("instance.lock"));
    if (_runtimeFolder.isEmpty()) {
        _socketPath = QFile::encodeName(dir.filePath(QStringLiteral("instance.socket")));
    } else {
        const QByteArray hash =
            QCryptographicHash::hash(QFile::encodeName(real), QCryptographicHash::Sha1);
        _socketPath =
            QFile::encodeName(QDir(_runtimeFolder)
                                  .filePath(QStringLiteral("Tonewell-%1.socket")
                                                .arg(QString::fromLatin1(hash.toHex().left(16)))));
    }

    const QByteArray lockPath = QFile::encodeName(_lockPath);
    _lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (_lockFd < 0)
        return unguarded(QStringLiteral("Cannot make the lock %1").arg(_lockPath), errno);
    if (::flock(_lockFd, LOCK_EX | LOCK_NB) == 0) {
        listen();
        return Outcome::First;
    }
    const int error = errno;
    ::close(_lockFd);
    _lockFd = -1;
    if (error != EWOULDBLOCK)
        return unguarded(QStringLiteral("Cannot take the lock %1").arg(_lockPath), error);
    return askToRaise(_socketPath) ? Outcome::Raised : Outcome::AlreadyRunning;
}

void SingleInstance::listen() {
    sockaddr_un address;
    if (!socketAddress(_socketPath, address)) {
        debugPrint(QStringLiteral("The path %1 is too long for a socket; another start will "
                                  "not bring this window forward")
                       .arg(QString::fromLocal8Bit(_socketPath)));
        return;
    }
    // Whoever made it before let the lock go, so nobody listens there any more.
    ::unlink(_socketPath.constData());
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
    if (!peerIsUs(fd)) {
        ::close(fd);
        return;
    }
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
