#include "platform/FileRewriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QThreadPool>

#include "utilities/DebugPrint.h"

namespace {
QSet<FileRewriter*>& allRewriters() {
    static QSet<FileRewriter*> set;
    return set;
}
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
    *_alive = false;
    allRewriters().remove(this);
}

void FileRewriter::scheduleWrite(Done done) {
    if (done) _pendingCallbacks.push_back(std::move(done));
    if (_scheduled) return;
    _scheduled = true;
    // Encode on a later turn of the event loop so a burst of changes costs one encode.
    QMetaObject::invokeMethod(this, &FileRewriter::startIfReady, Qt::QueuedConnection);
}

void FileRewriter::startIfReady() {
    if (!_scheduled || _inFlight) return;
    _scheduled = false;
    _inFlight = true;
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
    std::weak_ptr<bool> alive = _alive;
    auto shared = std::make_shared<std::vector<Done>>(std::move(callbacks));
    QThreadPool::globalInstance()->start([this, alive, path, produce = std::move(produce), shared]() {
        const QString error = writeAtomically(path, produce ? produce() : QByteArray());
        if (!error.isEmpty()) debugPrint(QStringLiteral("Error writing %1: %2").arg(path, error));
        const bool ok = error.isEmpty();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive, ok, shared]() {
                if (alive.expired() || !*alive.lock()) return;
                onFinished(ok, std::move(*shared));
            },
            Qt::QueuedConnection);
    });
}

void FileRewriter::onFinished(bool ok, std::vector<Done> callbacks) {
    _inFlight = false;
    for (auto& cb : callbacks)
        if (cb) cb(ok);
    Q_EMIT written(ok);
    if (_scheduled) startIfReady();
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

QString FileRewriter::writeAtomically(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) return QStringLiteral("cannot create the folder");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString err = file.errorString();
        file.cancelWriting();
        return err;
    }
    if (!file.commit()) return file.errorString();
    return {};
}

QString FileRewriter::keepUnreadable(const QString& path, const QString& reason) {
    if (!QFileInfo::exists(path)) return {};
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".unreadable-") + stamp;
    for (int i = 1; QFileInfo::exists(target); ++i)
        target = path + QStringLiteral(".unreadable-") + stamp + QStringLiteral("-%1").arg(i);
    if (!QFile::copy(path, target)) {
        debugPrint(QStringLiteral("Could not keep unreadable %1 (%2)").arg(path, reason));
        return {};
    }
    debugPrint(QStringLiteral("%1 is unreadable (%2); kept as %3").arg(path, reason, target));
    return target;
}
