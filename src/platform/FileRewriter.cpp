#include "platform/FileRewriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/DataFolderGate.h"
#include "platform/UserNotices.h"
#include "utilities/DebugPrint.h"
#include "utilities/Wording.h"

namespace {
// Files owed a write, and changes waiting for a read; see nothingOwed().
std::atomic<int> g_owed{0};
std::atomic<int> g_awaitingRead{0};

QSet<FileRewriter*>& allRewriters() {
    static QSet<FileRewriter*> set;
    return set;
}

// Paths whose unreadable file could not be moved aside, and the rename seam.
struct HeldFiles {
    std::mutex mutex;
    QSet<QString> paths;
    FileRewriter::Renamer renamer;
};
HeldFiles& heldFiles() {
    static HeldFiles held;
    return held;
}

// The writes the user was told wait for the disk, and those of them that have since
// been saved.
struct SlowDisk {
    QSet<const FileRewriter*> waiting;
    QStringList saved;
    bool told = false;
};
SlowDisk& slowDisk() {
    static SlowDisk disk;
    return disk;
}
QString slowDiskText() {
    return QStringLiteral(
               "The disk of the data folder has not answered for %1 seconds. The "
               "changes are kept meanwhile; you will be told when they are saved.")
        .arg(FileRewriter::kSlowWriteMs / 1000);
}

// The tests' stand-in for the disk write.
struct WriterSeam {
    std::mutex mutex;
    FileRewriter::Writer writer;
};
WriterSeam& writerSeam() {
    static WriterSeam seam;
    return seam;
}

QString writeThroughSeam(const QString& path, const QByteArray& bytes) {
    FileRewriter::Writer writer;
    {
        std::lock_guard<std::mutex> lock(writerSeam().mutex);
        writer = writerSeam().writer;
    }
    return writer ? writer(path, bytes) : FileRewriter::writeAtomically(path, bytes);
}

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

// Renames from to to, never replacing a file at to.
QString renameWithoutReplacing(const QString& from, const QString& to) {
    const QByteArray f = nativePath(from), t = nativePath(to);
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return {};
    const int error = errno;
    // Some file systems cannot rename without replacing; the name was free a moment ago.
    if (error != EINVAL && error != ENOSYS) return systemReason(error);
    if (QFileInfo::exists(to)) return systemReason(EEXIST);
    if (::rename(f.constData(), t.constData()) == 0) return {};
    return systemReason(errno);
}

// A descriptor that closes itself.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};
}  // namespace
FileRewriter::FileRewriter(QString path, Encoder encoder, QObject* parent)
    : QObject(parent),
      _path(std::move(path)),
      _encoder(std::move(encoder)),
      _alive(std::make_shared<bool>(true)) {
    allRewriters().insert(this);
}

FileRewriter::FileRewriter(Deferred, QString path, Snapshot snapshot, QObject* parent)
    : QObject(parent),
      _path(std::move(path)),
      _snapshot(std::move(snapshot)),
      _alive(std::make_shared<bool>(true)) {
    allRewriters().insert(this);
}

FileRewriter::~FileRewriter() {
    if (_owing) --g_owed;
    *_alive = false;
    allRewriters().remove(this);
    if (_toldSlow) endSlowWrite(false);
}

void FileRewriter::holdWritesUntilRead() {
    _heldUntilRead = true;
}

void FileRewriter::releaseWrites() {
    if (!std::exchange(_heldUntilRead, false) || !_scheduled) return;
    QMetaObject::invokeMethod(this, &FileRewriter::startIfReady, Qt::QueuedConnection);
}

void FileRewriter::dropHeldWrites() {
    _heldUntilRead = false;
    _scheduled = false;
    std::vector<Done> callbacks;
    callbacks.swap(_pendingCallbacks);
    for (auto& cb : callbacks)
        if (cb) cb(false);
}

void FileRewriter::scheduleWrite(Done done) {
    schedule(std::move(done), true);
}

void FileRewriter::schedule(Done done, bool isChange) {
    if (isChange && _changes++ == 0) _changesSince = QDateTime::currentDateTime();
    if (done) _pendingCallbacks.push_back(std::move(done));
    if (_scheduled) return;
    _scheduled = true;
    updateOwed();
    // Encode on a later turn of the event loop so a burst of changes costs one encode.
    QMetaObject::invokeMethod(this, &FileRewriter::startIfReady, Qt::QueuedConnection);
}

void FileRewriter::updateOwed() {
    const bool owing = _scheduled || _inFlight || _unsaved;
    if (owing == _owing) return;
    _owing = owing;
    if (owing)
        ++g_owed;
    else
        --g_owed;
}

bool FileRewriter::nothingOwed() {
    return g_owed.load() == 0 && g_awaitingRead.load() == 0;
}

void FileRewriter::noteChangesAwaitingRead(int delta) {
    g_awaitingRead += delta;
}

QString FileRewriter::overLimitReason(qint64 size) const {
    return sizeOverLimit(size, _maxBytes);
}

QString FileRewriter::sizeOverLimit(qint64 size, qint64 maxBytes, const QString& reader,
                                    const QString& subject) {
    if (maxBytes <= 0 || size <= maxBytes) return {};
    // Every limit of a data file is a whole number of MiB or KiB.
    const bool inMiB = maxBytes >= 1024 * 1024;
    const double unit = inMiB ? 1024.0 * 1024.0 : 1024.0;
    const QString unitName = inMiB ? QStringLiteral("MiB") : QStringLiteral("KiB");
    const QString limit = QStringLiteral("%1 %2").arg(maxBytes / unit, 0, 'f', 0).arg(unitName);
    const QString shown = QString::number(size / unit, 'f', 1);
    // "16.0 MiB, over the 16 MiB" reads as no excess at all.
    if (shown.toDouble() * unit > double(maxBytes))
        return QStringLiteral("%1 %2 %3, over the %4 %5")
            .arg(subject, shown, unitName, limit, reader);
    const qint64 over = size - maxBytes;
    const QString excess =
        over < 1024 ? QStringLiteral("%1 %2").arg(over).arg(over == 1 ? QStringLiteral("byte")
                                                                      : QStringLiteral("bytes"))
                    : QStringLiteral("%1 KiB").arg(over / 1024.0, 0, 'f', 1);
    return QStringLiteral("%1 %2 over the %3 %4").arg(subject, excess, limit, reader);
}

void FileRewriter::retry() {
    if (_unsaved && !busy()) schedule(nullptr, false);
}

void FileRewriter::startIfReady() {
    if (!_scheduled || _inFlight || _heldUntilRead) return;
    // Nothing is written before this run holds the folder's lock.
    if (!DataFolderGate::isOpen()) {
        std::weak_ptr<bool> alive = _alive;
        DataFolderGate::whenOpen([this, alive] {
            if (!alive.expired()) startIfReady();
        });
        return;
    }
    _scheduled = false;
    _inFlight = true;
    _retryTimer.cancel();
    _carried = std::exchange(_changes, 0);
    _carriedSince = _changesSince;
    if (isHeld(_path)) {
        // The file on disk is all that is left of what the user had: the change stays in
        // memory, as it does for a store without a file.
        std::vector<Done> callbacks;
        callbacks.swap(_pendingCallbacks);
        std::weak_ptr<bool> alive = _alive;
        QMetaObject::invokeMethod(
            this,
            [this, alive, callbacks = std::move(callbacks)]() mutable {
                if (alive.expired()) return;
                onFinished(QString(), std::move(callbacks));
            },
            Qt::QueuedConnection);
        return;
    }
    std::function<QByteArray()> produce;
    if (_snapshot) {
        produce = _snapshot();
    } else {
        QByteArray bytes = _encoder ? _encoder() : QByteArray();
        produce = [bytes = std::move(bytes)]() { return bytes; };
    }
    std::vector<Done> callbacks;
    callbacks.swap(_pendingCallbacks);
    const QString path = _path;
    const qint64 maxBytes = _maxBytes;
    std::weak_ptr<bool> alive = _alive;
    auto shared = std::make_shared<std::vector<Done>>(std::move(callbacks));
    QThreadPool::globalInstance()->start(
        [this, alive, path, maxBytes, produce = std::move(produce), shared]() {
            const QByteArray bytes = produce ? produce() : QByteArray();
            const qint64 size = bytes.size();
            // Over the limit, its own next start would refuse the file and set it aside.
            QString error = sizeOverLimit(size, maxBytes);
            // Through a link that leads nowhere the state held may never have been read
            // from its target: written there once the target is back, it would replace
            // what the user has. Refused, not tried again; the next change tries anew.
            if (error.isEmpty())
                if (const QString away = absentLinkTarget(path); !away.isEmpty())
                    error = absentLinkReason(away);
            const bool refused = !error.isEmpty();
            if (refused) {
                debugPrint(QStringLiteral("Not writing %1: %2").arg(path, error));
            } else {
                error = writeThroughSeam(path, bytes);
                if (!error.isEmpty())
                    debugPrint(QStringLiteral("Error writing %1: %2").arg(path, error));
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, alive, error, shared, size, refused]() {
                    if (alive.expired() || !*alive.lock()) return;
                    _lastSize = size;
                    onFinished(error, std::move(*shared), refused);
                },
                Qt::QueuedConnection);
        });
    // A disk that does not answer holds the write with no end in sight: the user hears
    // that it waits, rather than nothing. The files share their disk: one notice tells of
    // all that wait, and one of all that were saved when it answered.
    _slowTimer = Scheduler::instance().singleShot(kSlowWriteMs, [this, alive] {
        if (alive.expired() || !_inFlight) return;
        _toldSlow = true;
        SlowDisk& disk = slowDisk();
        disk.waiting.insert(this);
        if (std::exchange(disk.told, true)) return;
        UserNotices::instance().post(slowDiskText(), UserNotices::Kind::Warning);
    });
}

void FileRewriter::endSlowWrite(bool ok) {
    SlowDisk& disk = slowDisk();
    disk.waiting.remove(this);
    if (ok) disk.saved.append(describe(_path));
    if (!disk.waiting.isEmpty()) return;
    if (!disk.saved.isEmpty()) {
        QStringList names = disk.saved;
        for (QString& n : names) n[0] = n[0].toLower();
        names.sort();  // in an order that does not hang on which write ended first
        const QString list = names.size() == 1
                                 ? names[0]
                                 : names.mid(0, names.size() - 1).join(QStringLiteral(", ")) +
                                       QStringLiteral(" and ") + names.back();
        UserNotices::instance().post(
            QStringLiteral("The disk answered: %1 %2 saved.")
                .arg(list, names.size() == 1 ? QStringLiteral("is") : QStringLiteral("are")),
            UserNotices::Kind::Info, slowDiskText());
    }
    disk = SlowDisk();
}

void FileRewriter::onFinished(const QString& error, std::vector<Done> callbacks, bool refused) {
    _inFlight = false;
    _slowTimer.cancel();
    const bool ok = error.isEmpty();
    const bool toldSlow = std::exchange(_toldSlow, false);
    if (toldSlow) endSlowWrite(ok);
    // Once per run of failures: a full disk fails every later write too, and the user
    // needs telling once that changes are not being kept, not at every change. A write
    // the user was told is waiting is told how it ended.
    if (!ok && (_lastError.isEmpty() || toldSlow)) {
        const QString text =
            refused ? QStringLiteral("%1 cannot take this change: %2. It keeps what it had.")
                          .arg(describe(_path), error)
                    : QStringLiteral(
                          "%1 could not be saved: %2. The changes are kept and "
                          "saving is tried again, and at quit.")
                          .arg(describe(_path), error);
        UserNotices::instance().post(text, UserNotices::Kind::Error);
    }
    _lastError = error;
    // Content over the limit stays over it however often it is tried; the next change
    // writes again.
    _unsaved = !ok && !refused;
    // What the failed write carried is still not on disk, and older than what came since.
    if (_unsaved && _carried > 0) {
        if (_changes == 0 || _carriedSince < _changesSince) _changesSince = _carriedSince;
        _changes += _carried;
    }
    _carried = 0;
    if (_unsaved && !_scheduled) {
        std::weak_ptr<bool> alive = _alive;
        _retryTimer = Scheduler::instance().singleShot(kRetryMs, [this, alive] {
            if (!alive.expired()) retry();
        });
    }
    for (auto& cb : callbacks)
        if (cb) cb(ok);
    Q_EMIT written(ok);
    updateOwed();
    if (_scheduled) {
        startIfReady();
    } else if (ok && !isHeld(_path)) {
        // A file written again means the folder takes writes again: what other files
        // could not save goes now rather than at their next try.
        for (FileRewriter* r : allRewriters())
            if (r != this) r->retry();
    }
}

QString FileRewriter::describe(const QString& path) {
    static const QHash<QString, QString> names = {
        {QStringLiteral("prefs.json"), QStringLiteral("The settings file")},
        {QStringLiteral("presets.json"), QStringLiteral("The preset library")},
        {QStringLiteral("tracks.json"), QStringLiteral("The track library")},
        {QStringLiteral("setlists.json"), QStringLiteral("The setlists")},
        {QStringLiteral("midicontrollers.json"), QStringLiteral("The controller assignments")},
    };
    const QString file = QFileInfo(path).fileName();
    return names.value(file, QStringLiteral("\"%1\"").arg(file));
}

int FileRewriter::removeLeftoverTemporaries(const QString& folder, const QStringList& names) {
    // The random part is a 64-bit number written in base 36.
    const auto isRandomPart = [](QStringView part) {
        if (part.isEmpty() || part.size() > 13) return false;
        for (QChar c : part)
            if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z'))) return false;
        return true;
    };
    const QLatin1StringView marker(".tmp-");
    const QDir dir(folder);
    // One plain listing, matched by hand: this runs before the first frame, and name
    // filters would compile a pattern per name for it.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    int removed = 0;
    for (const QString& entry : entries) {
        const qsizetype at = entry.lastIndexOf(marker);
        if (at <= 0 || !names.contains(entry.left(at))) continue;
        if (!isRandomPart(QStringView(entry).mid(at + marker.size()))) continue;
        const QString path = dir.filePath(entry);
        if (QFile::remove(path)) {
            ++removed;
            debugPrint(QStringLiteral("Removed %1, left by a write that never finished").arg(path));
        }
    }
    return removed;
}

bool FileRewriter::waitAllIdle(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        bool anyBusy = false;
        for (FileRewriter* r : allRewriters())
            if (r->busy()) anyBusy = true;
        if (!anyBusy) return true;
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThreadPool::globalInstance()->waitForDone(1);
    }
}

bool FileRewriter::finishAllWrites(int timeoutMs) {
    // What a failed write left unsaved gets its last chance, from the state held now.
    for (FileRewriter* r : allRewriters()) r->retry();
    QStringList unsaved;
    if (waitAllIdle(timeoutMs)) {
        for (FileRewriter* r : allRewriters())
            if (r->unsaved()) unsaved.append(r->path());
        if (unsaved.isEmpty()) return true;
        unsaved.sort();
        debugPrint(QStringLiteral("Quitting without saving %1: the write failed")
                       .arg(unsaved.join(QStringLiteral(", "))));
        return true;
    }
    QStringList busy;
    for (FileRewriter* r : allRewriters())
        if (r->busy()) busy.append(r->path());
    busy.sort();
    debugPrint(QStringLiteral("Quitting after %1 s without finishing the writes of %2")
                   .arg(timeoutMs / 1000.0)
                   .arg(busy.join(QStringLiteral(", "))));
    return false;
}

void FileRewriter::whenAllWritten(qint64 timeoutMs, std::function<void()> done) {
    for (FileRewriter* r : allRewriters()) r->retry();
    struct Wait {
        std::function<void()> done;
        std::vector<QMetaObject::Connection> connections;
        TimerHandle timeout;
        void finish() {
            if (!done) return;
            for (const auto& c : connections) QObject::disconnect(c);
            timeout.cancel();
            std::exchange(done, nullptr)();
        }
    };
    auto wait = std::make_shared<Wait>();
    wait->done = std::move(done);
    const auto allIdle = [] {
        return std::none_of(allRewriters().begin(), allRewriters().end(),
                            [](const FileRewriter* r) { return r->busy(); });
    };
    if (allIdle()) {
        // On a later turn, as every other end of the wait.
        wait->timeout = Scheduler::instance().singleShot(0, [wait] { wait->finish(); });
        return;
    }
    for (FileRewriter* r : allRewriters())
        wait->connections.push_back(connect(r, &FileRewriter::written, r, [wait, allIdle] {
            if (allIdle()) wait->finish();
        }));
    wait->timeout = Scheduler::instance().singleShot(timeoutMs, [wait] { wait->finish(); });
}

std::vector<FileRewriter::Unwritten> FileRewriter::unwritten() {
    std::vector<Unwritten> out;
    for (const FileRewriter* r : allRewriters()) {
        const int changes = r->_changes + r->_carried;
        if (changes == 0) continue;
        QDateTime since = r->_changes > 0 ? r->_changesSince : r->_carriedSince;
        if (r->_carried > 0 && r->_carriedSince < since) since = r->_carriedSince;
        out.push_back({r->_path, changes, since, r->busy() ? QString() : r->_lastError});
    }
    std::sort(out.begin(), out.end(),
              [](const Unwritten& a, const Unwritten& b) { return a.path < b.path; });
    return out;
}

QString FileRewriter::unwrittenText(const std::vector<Unwritten>& files) {
    QStringList parts;
    for (const Unwritten& f : files) {
        QString name = describe(f.path);
        if (name.startsWith(QLatin1String("The "))) name[0] = u't';
        parts << QStringLiteral("%1 (%2 since %3; %4)")
                     .arg(name, counted(size_t(f.changes), "change", "changes"),
                          f.since.toString(QStringLiteral("HH:mm:ss")),
                          f.error.isEmpty() ? QStringLiteral("the disk did not answer") : f.error);
    }
    const QString list = parts.size() <= 1
                             ? parts.value(0)
                             : parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) +
                                   QStringLiteral(" and ") + parts.back();
    return QStringLiteral("These changes could not be written: %1.").arg(list);
}

QString FileRewriter::writeAtomically(const QString& path, const QByteArray& bytes) {
    // A link to a library kept elsewhere stays a link: its target is what gets replaced.
    // The target must be there: its folders are never made (see absentLinkTarget).
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        target = info.symLinkTarget();
        if (const QString away = absentLinkTarget(path); !away.isEmpty())
            return absentLinkReason(away);
    } else {
        const QString folder = info.absolutePath();
        if (!QDir().mkpath(folder))
            return QStringLiteral("cannot create the folder %1").arg(folder);
    }

    const QByteArray finalName = nativePath(target);
    QByteArray tempName;
    Fd file;
    for (int attempt = 0; file.fd < 0; ++attempt) {
        tempName =
            finalName + ".tmp-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        file.fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.fd < 0 && (errno != EEXIST || attempt > 100)) return systemReason(errno);
    }
    auto fail = [&](int error) {
        ::close(file.fd);
        file.fd = -1;
        ::unlink(tempName.constData());
        return systemReason(error);
    };
    // The file keeps the permissions it had (the new one gets the usual ones).
    struct stat existing {};
    if (::stat(finalName.constData(), &existing) == 0)
        (void)::fchmod(file.fd, existing.st_mode & 07777);

    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(file.fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        data += n;
        left -= n;
    }
    // A full disk or a failing device may only show here; file systems that cannot sync
    // say so with EINVAL, which is no reason to give up.
    if (::fsync(file.fd) != 0 && errno != EINVAL && errno != EROFS) return fail(errno);
    const int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        const int error = errno;
        ::unlink(tempName.constData());
        return systemReason(error);
    }
    if (::rename(tempName.constData(), finalName.constData()) != 0) {
        const int error = errno;
        ::unlink(tempName.constData());
        return systemReason(error);
    }
    return {};
}

QString FileRewriter::absentLinkTarget(const QString& path) {
    const QByteArray name = nativePath(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return {};
    if (::stat(name.constData(), &st) == 0 || errno != ENOENT) return {};
    const QString target = QFileInfo(path).symLinkTarget();
    return target.isEmpty() ? path : target;
}

QString FileRewriter::absentLinkReason(const QString& target) {
    return QStringLiteral("it is a link to %1, which is not there").arg(target);
}

namespace {

struct MoveAside {
    QString target;   // the new path; empty when the file stayed
    QString failure;  // the system's reason when it stayed
};

bool present(const QString& path) {
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// Puts path's bytes, in its own folder, under the first free
// "<name>.unreadable-<stamp>[-n]" through place (which returns the system's reason for a
// failure, and never replaces a file).
MoveAside underFreeName(const QString& path, const QString& stamp,
                        const std::function<QString(const QString&, const QString&)>& place) {
    const QString base = path + QStringLiteral(".unreadable-") + stamp;
    MoveAside out;
    for (int i = 0; i < 100; ++i) {
        const QString target = i == 0 ? base : base + QStringLiteral("-%1").arg(i);
        if (present(target)) continue;
        out.failure = place(path, target);
        if (out.failure.isEmpty()) {
            out.target = target;
            return out;
        }
        // Only a name taken in the meantime is worth another try.
        if (out.failure != systemReason(EEXIST)) break;
    }
    return out;
}

// Renames path aside.
MoveAside moveAside(const QString& path, const QString& stamp) {
    FileRewriter::Renamer renamer;
    {
        std::lock_guard<std::mutex> lock(heldFiles().mutex);
        renamer = heldFiles().renamer;
    }
    return underFreeName(path, stamp, renamer ? renamer : renameWithoutReplacing);
}

void hold(const QString& path) {
    std::lock_guard<std::mutex> lock(heldFiles().mutex);
    heldFiles().paths.insert(path);
}

// The name exactly as it is on disk, so it can be searched for; a line of the notice
// breaks before it rather than inside it.
QString shownName(const QString& path) {
    return QFileInfo(path).fileName();
}

}  // namespace

QString FileRewriter::setAside(const QString& path, const QString& reason,
                               const QString& whatWasLost, const QString& companion) {
    if (!present(path)) return {};
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const MoveAside moved = moveAside(path, stamp);
    const bool withCompanion = !companion.isEmpty() && present(companion);
    if (!moved.target.isEmpty()) {
        debugPrint(QStringLiteral("%1 could not be read (%2); moved aside as %3")
                       .arg(path, reason, moved.target));
        QString notice = QStringLiteral("%1 could not be read. It was kept as %2")
                             .arg(whatWasLost, shownName(moved.target));
        if (withCompanion) {
            const MoveAside also = moveAside(companion, stamp);
            if (!also.target.isEmpty()) {
                debugPrint(QStringLiteral("%1 belongs with it; moved aside as %2")
                               .arg(companion, also.target));
                notice += QStringLiteral(", together with %1").arg(shownName(also.target));
            } else {
                // Written over, it would lose what the kept file refers to.
                hold(companion);
                debugPrint(QStringLiteral("%1 belongs with it and could not be moved aside (%2); "
                                          "it is not written during this run")
                               .arg(companion, also.failure));
                notice += QStringLiteral(". %1 is not saved over during this run")
                              .arg(QFileInfo(companion).fileName());
            }
        }
        UserNotices::instance().post(notice + QLatin1Char('.'), UserNotices::Kind::Warning);
        return moved.target;
    }
    hold(path);
    // The two stay side by side, both unwritten, as they were.
    if (withCompanion) hold(companion);
    debugPrint(QStringLiteral("%1 could not be read (%2) and could not be moved aside (%3); it "
                              "is not written during this run and changes stay in memory")
                   .arg(path, reason, moved.failure));
    UserNotices::instance().post(
        QStringLiteral("%1 could not be read and will not be saved over. Changes made now "
                       "are not saved.")
            .arg(whatWasLost),
        UserNotices::Kind::Error);
    return {};
}

namespace {

// Keeps path's bytes as they are, beside it: a second link to them where the file
// system allows it (no room needed), else a copy.
MoveAside keepUnder(const QString& path, const QString& stamp) {
    return underFreeName(path, stamp, [](const QString& from, const QString& to) {
        if (::link(nativePath(from).constData(), nativePath(to).constData()) == 0) return QString();
        const int error = errno;
        if (error == EEXIST) return systemReason(error);
        // No second links here (some file systems have none): a copy, which needs room.
        if (QFile::copy(from, to)) return QString();
        QFile::remove(to);
        return QStringLiteral("no copy could be made (%1)").arg(systemReason(error));
    });
}

}  // namespace

QString FileRewriter::keepOriginal(const QString& path, const QString& reason,
                                   const QString& leftOut, const QString& companion) {
    if (!present(path)) return {};
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const MoveAside kept = keepUnder(path, stamp);
    const bool withCompanion = !companion.isEmpty() && present(companion);
    if (kept.target.isEmpty()) {
        hold(path);
        if (withCompanion) hold(companion);
        debugPrint(QStringLiteral("%1 was read in part (%2) and could not be kept as it was (%3); "
                                  "it is not written during this run and changes stay in memory")
                       .arg(path, reason, kept.failure));
        UserNotices::instance().post(
            QStringLiteral("%1 The file could not be kept as it was, so it will not be saved "
                           "over. Changes made now are not saved.")
                .arg(leftOut),
            UserNotices::Kind::Error);
        return {};
    }
    debugPrint(QStringLiteral("%1 was read in part (%2); the file as it was is kept as %3")
                   .arg(path, reason, kept.target));
    QString notice =
        QStringLiteral("%1 The file as it was is kept as %2").arg(leftOut, shownName(kept.target));
    if (withCompanion) {
        const MoveAside also = keepUnder(companion, stamp);
        if (!also.target.isEmpty()) {
            notice += QStringLiteral(", together with %1").arg(shownName(also.target));
        } else {
            hold(companion);
            notice += QStringLiteral(". %1 is not saved over during this run")
                          .arg(QFileInfo(companion).fileName());
        }
    }
    UserNotices::instance().post(notice + QLatin1Char('.'), UserNotices::Kind::Warning);
    return kept.target;
}

bool FileRewriter::isHeld(const QString& path) {
    std::lock_guard<std::mutex> lock(heldFiles().mutex);
    return heldFiles().paths.contains(path);
}

void FileRewriter::setRenamerForTests(Renamer renamer) {
    std::lock_guard<std::mutex> lock(heldFiles().mutex);
    heldFiles().renamer = std::move(renamer);
}

void FileRewriter::setWriterForTests(Writer writer) {
    std::lock_guard<std::mutex> lock(writerSeam().mutex);
    writerSeam().writer = std::move(writer);
}

void FileRewriter::releaseHeldForTests() {
    std::lock_guard<std::mutex> lock(heldFiles().mutex);
    heldFiles().paths.clear();
}
