#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Keeps one data file in step with an in-memory state. Every change calls
// scheduleWrite(); the content is encoded on the event loop from the state at that
// moment (through the encoder given at construction), written to a temporary file in
// the same folder and renamed over the target, one write at a time. Changes made
// while a write is in flight coalesce into the next one, so the file always ends with
// the latest state and rapid changes cost one encode and one write.
//
// The disk write itself runs on a worker thread; completions come back on the event
// loop.
class FileRewriter : public QObject {
    Q_OBJECT
public:
    using Encoder = std::function<QByteArray()>;
    // For large files: runs on the event loop and takes what the content needs from the
    // state at that moment; the function it returns builds the bytes on the worker
    // thread, so it must only use what the snapshot captured.
    using Snapshot = std::function<std::function<QByteArray()>()>;
    struct Deferred {};
    // ok is false when the write failed (the error has been printed).
    using Done = std::function<void(bool ok)>;

    FileRewriter(QString path, Encoder encoder, QObject* parent = nullptr);
    FileRewriter(Deferred, QString path, Snapshot snapshot, QObject* parent = nullptr);
    ~FileRewriter() override;

    const QString& path() const { return _path; }

    // Asks for a rewrite with the state as it will be when the encoding runs. done (if
    // any) is called once the write that carries this change has finished.
    void scheduleWrite(Done done = nullptr);

    // True while a write is pending or in flight.
    bool busy() const { return _scheduled || _inFlight; }

    // Spins the event loop until every rewriter is idle (tests, and the exit path).
    // Returns false if that took longer than timeoutMs of real time.
    static bool waitAllIdle(int timeoutMs = 10000);

    // Writes bytes to path atomically (temporary file + rename). Returns an error text,
    // empty on success.
    static QString writeAtomically(const QString& path, const QByteArray& bytes);

    // A file that exists but cannot be read, decoded or converted is copied aside as
    // "<name>.unreadable-<UTC yyyyMMdd-HHmmss>" before anything rewrites it. Returns the
    // copy's path, or an empty text when nothing was copied.
    static QString keepUnreadable(const QString& path, const QString& reason);

Q_SIGNALS:
    // Emitted on the event loop after each finished write.
    void written(bool ok);

private:
    void startIfReady();
    void onFinished(bool ok, std::vector<Done> callbacks);

    QString _path;
    Encoder _encoder;
    Snapshot _snapshot;
    bool _scheduled = false;
    bool _inFlight = false;
    std::vector<Done> _pendingCallbacks;
    std::shared_ptr<bool> _alive;
};
