#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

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

// What the lock file of a running program names: its socket; empty when it could not
// be read.
QByteArray recordedSocket(int fd) {
    char buffer[512];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return {};
    QByteArray text(buffer, int(n));
    const qsizetype end = text.indexOf('\n');
    return end < 0 ? QByteArray() : text.left(end);
}

// A listening socket at path, or -1. Whoever made one there before let the lock go,
// so nobody listens there any more.
int listenAt(const QByteArray& path) {
    sockaddr_un address;
    if (!socketAddress(path, address)) {
        debugPrint(QStringLiteral("The path %1 is too long for a socket; another start will "
                                  "not bring this window forward")
                       .arg(QString::fromLocal8Bit(path)));
        return -1;
    }
    ::unlink(path.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

// Everything the start does on the disk, on whichever thread it runs.
struct SingleInstance::Claim {
    Outcome outcome = Outcome::First;
    QString lockPath;
    QByteArray socketPath;
    int lockFd = -1;
    int listenFd = -1;

    static Claim make(const QString& dataFolder, const QString& runtimeFolder);
    void release() {
        if (listenFd >= 0) {
            ::close(listenFd);
            ::unlink(socketPath.constData());
        }
        if (lockFd >= 0) ::close(lockFd);
        listenFd = lockFd = -1;
    }
};

SingleInstance::Claim SingleInstance::Claim::make(const QString& dataFolder,
                                                  const QString& runtimeFolder) {
    Claim claim;
    // Better to run unguarded than not at all: without its folder the program saves
    // nothing, so a second one could not write over it either.
    auto unguarded = [&claim](const QString& what, int error) {
        debugPrint(QStringLiteral("%1 (%2); not checking for another run")
                       .arg(what, QString::fromLocal8Bit(std::strerror(error))));
        return claim;
    };
    if (dataFolder.isEmpty() || !QDir().mkpath(dataFolder))
        return unguarded(QStringLiteral("No data folder %1").arg(dataFolder), errno);
    // Every spelling of the folder names one real folder.
    const QString real = QFileInfo(dataFolder).canonicalFilePath();
    if (real.isEmpty())
        return unguarded(QStringLiteral("Cannot resolve the data folder %1").arg(dataFolder),
                         errno);
    const QDir dir(real);
    claim.lockPath = dir.filePath(QStringLiteral("instance.lock"));
    if (runtimeFolder.isEmpty()) {
        claim.socketPath = QFile::encodeName(dir.filePath(QStringLiteral("instance.socket")));
    } else {
        const QByteArray hash =
            QCryptographicHash::hash(QFile::encodeName(real), QCryptographicHash::Sha1);
        claim.socketPath =
            QFile::encodeName(QDir(runtimeFolder)
                                  .filePath(QStringLiteral("Tonewell-%1.socket")
                                                .arg(QString::fromLatin1(hash.toHex().left(16)))));
    }

    const QByteArray lockPath = QFile::encodeName(claim.lockPath);
    claim.lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (claim.lockFd < 0)
        return unguarded(QStringLiteral("Cannot make the lock %1").arg(claim.lockPath), errno);
    if (::flock(claim.lockFd, LOCK_EX | LOCK_NB) == 0) {
        claim.listenFd = listenAt(claim.socketPath);
        // The lock names the socket for the starts that spell the folder otherwise (a
        // bind mount) or have another runtime folder.
        const QByteArray record = claim.listenFd >= 0 ? claim.socketPath + '\n' : QByteArray();
        if (::ftruncate(claim.lockFd, 0) == 0 && !record.isEmpty())
            (void)!::pwrite(claim.lockFd, record.constData(), size_t(record.size()), 0);
        return claim;
    }
    const int error = errno;
    const QByteArray recorded = recordedSocket(claim.lockFd);
    ::close(claim.lockFd);
    claim.lockFd = -1;
    if (error != EWOULDBLOCK)
        return unguarded(QStringLiteral("Cannot take the lock %1").arg(claim.lockPath), error);
    const bool raised = (!recorded.isEmpty() && askToRaise(recorded)) ||
                        (recorded != claim.socketPath && askToRaise(claim.socketPath));
    claim.outcome = raised ? Outcome::Raised : Outcome::AlreadyRunning;
    return claim;
}

namespace {
std::function<void()> g_beforeClaim;
}  // namespace

void SingleInstance::setBeforeClaimForTests(std::function<void()> hook) {
    g_beforeClaim = std::move(hook);
}

// A start on a thread of its own; the thread leaves its claim here.
struct SingleInstance::Background {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<Claim> claim;
    bool finished = false;
    bool gaveUp = false;              // waitForOutcome() returned without it
    SingleInstance* owner = nullptr;  // null once the owner is gone
};

SingleInstance::SingleInstance(QString dataFolder, QString runtimeFolder, QObject* parent)
    : QObject(parent),
      _dataFolder(std::move(dataFolder)),
      _runtimeFolder(std::move(runtimeFolder)) {}

SingleInstance::~SingleInstance() {
    if (_background) {
        std::lock_guard<std::mutex> lock(_background->mutex);
        _background->owner = nullptr;
        if (_background->claim) _background->claim->release();
    }
    delete _notifier;
    Claim{Outcome::First, _lockPath, _socketPath, _lockFd, _listenFd}.release();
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
    Claim claim = Claim::make(_dataFolder, _runtimeFolder);
    const Outcome outcome = claim.outcome;
    adopt(std::move(claim));
    return outcome;
}

void SingleInstance::startInBackground() {
    _background = std::make_shared<Background>();
    _background->owner = this;
    // Its own thread, not the pool's: a disk that never answers keeps it for good.
    std::thread([bg = _background, folder = _dataFolder, runtime = _runtimeFolder,
                 hook = g_beforeClaim] {
        if (hook) hook();
        Claim claim = Claim::make(folder, runtime);
        std::lock_guard<std::mutex> lock(bg->mutex);
        bg->finished = true;
        if (!bg->owner) {
            claim.release();
            return;
        }
        bg->claim = std::move(claim);
        bg->done.notify_all();
        if (!bg->gaveUp) return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [bg] {
                std::optional<Claim> claim;
                SingleInstance* owner = nullptr;
                {
                    std::lock_guard<std::mutex> lock(bg->mutex);
                    owner = bg->owner;
                    claim = std::exchange(bg->claim, std::nullopt);
                }
                if (!owner || !claim) return;
                const Outcome outcome = claim->outcome;
                owner->adopt(std::move(*claim));
                Q_EMIT owner->outcomeReady(outcome);
            },
            Qt::QueuedConnection);
    }).detach();
}

std::optional<SingleInstance::Outcome> SingleInstance::waitForOutcome(int timeoutMs) {
    if (!_background) return start();
    std::optional<Claim> claim;
    {
        std::unique_lock<std::mutex> lock(_background->mutex);
        _background->done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [this] { return _background->finished; });
        if (!_background->finished) {
            _background->gaveUp = true;
            return std::nullopt;
        }
        claim = std::exchange(_background->claim, std::nullopt);
    }
    if (!claim) return std::nullopt;
    const Outcome outcome = claim->outcome;
    adopt(std::move(*claim));
    return outcome;
}

bool SingleInstance::pending() const {
    if (!_background) return false;
    std::lock_guard<std::mutex> lock(_background->mutex);
    return !_background->finished;
}

QString SingleInstance::unreachableText() const {
    return QStringLiteral(
               "Tonewell is already running on the data folder %1, and its window could not be "
               "reached. Close that Tonewell before starting it again.")
        .arg(_dataFolder);
}

void SingleInstance::adopt(Claim claim) {
    _lockPath = claim.lockPath;
    _socketPath = claim.socketPath;
    _lockFd = claim.lockFd;
    _listenFd = claim.listenFd;
    if (_listenFd < 0) return;
    _notifier = new QSocketNotifier(qintptr(_listenFd), QSocketNotifier::Read, this);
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
