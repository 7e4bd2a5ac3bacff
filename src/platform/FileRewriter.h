#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "utilities/Scheduler.h"

// Keeps one data file in step with an in-memory state. Every change calls
// scheduleWrite(); the content is encoded on the event loop from the state at that
// moment (through the encoder given at construction), written to a temporary file in
// the same folder and renamed over the target, one write at a time. Changes made
// while a write is in flight coalesce into the next one, so the file always ends with
// the latest state and rapid changes cost one encode and one write.
//
// The disk write itself runs on a worker thread; completions come back on the event
// loop.
//
// A failed write leaves the content unsaved, not lost: it is written again a while later,
// as soon as any data file has been written again (the folder is back), and at quit
// (finishAllWrites), each time from the state the program holds then.
//
// A file with a size limit (what its reader accepts) is never written past it: such
// content is refused, the file keeps what it had, and the user is told why.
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

    // The largest content the file's reader accepts; 0 for no limit.
    void setMaxBytes(qint64 maxBytes) { _maxBytes = maxBytes; }
    // The size of the content of the last write, written or not (0 before the first).
    qint64 lastSize() const { return _lastSize; }
    // The reason content of size bytes is over the limit ("it would be 17.0 MiB, over the
    // 16 MiB it can hold"); empty when it fits.
    QString overLimitReason(qint64 size) const;
    // The same for any limit, naming what reads the content ("it can hold", "a restore
    // reads") and what is measured ("it would be", "it is"). A size that would round to
    // the limit is told by how much it is over ("it would be 120 bytes over the 16 MiB it
    // can hold").
    static QString sizeOverLimit(qint64 size, qint64 maxBytes,
                                 const QString& reader = QStringLiteral("it can hold"),
                                 const QString& subject = QStringLiteral("it would be"));

    // How long after a failed write it is tried again.
    static constexpr qint64 kRetryMs = 30000;
    // How long a write may take before the user is told that it waits for the disk
    // (and then, how it ended).
    static constexpr qint64 kSlowWriteMs = 2000;

    // Asks for a rewrite with the state as it will be when the encoding runs. done (if
    // any) is called once the write that carries this change has finished.
    void scheduleWrite(Done done = nullptr);

    // While the store still reads its file (on a worker), the writes it asks for wait:
    // they must carry what was read. They count as pending, so the quit waits for them.
    void holdWritesUntilRead();
    // The read has become the store's state: the held writes go.
    void releaseWrites();
    // The held writes are not to go (the store keeps its changes another way); their
    // callers hear that nothing was written.
    void dropHeldWrites();

    // True while a write is pending or in flight.
    bool busy() const { return _scheduled || _inFlight; }
    // True while the file lacks what the program holds because a write failed.
    bool unsaved() const { return _unsaved; }
    // The system's reason the last write failed ("No space left on device"); empty once
    // a write has succeeded.
    const QString& lastError() const { return _lastError; }

    // What the user calls the data file at path ("The settings file"), for notices.
    static QString describe(const QString& path);

    // Removes from folder what writes killed between creating their temporary file and
    // the rename left behind: files named "<name>.tmp-<random>" for each of names, and
    // nothing else. For start-up, before anything is written. Returns how many went.
    static int removeLeftoverTemporaries(const QString& folder, const QStringList& names);

    // Spins the event loop until every rewriter is idle (tests, and the exit path).
    // Returns false if that took longer than timeoutMs of real time.
    static bool waitAllIdle(int timeoutMs = 10000);
    // The exit path: every file whose last write failed is written again, then
    // waitAllIdle, and when the time runs out a printed line naming the files still being
    // written. A file that is still unsaved at the end is named in a printed line too;
    // the result is false only when time ran out.
    static bool finishAllWrites(int timeoutMs = 10000);
    // The same without spinning the event loop, for a window that stays up meanwhile:
    // every file whose last write failed is written again, and done runs on the event
    // loop once no write is pending or in flight, or after timeoutMs on the Scheduler,
    // whichever comes first.
    static void whenAllWritten(qint64 timeoutMs, std::function<void()> done);

    // Changes a file does not hold: still being written (a disk that does not answer),
    // or their write failed.
    struct Unwritten {
        QString path;
        int changes = 0;
        QDateTime since;  // when the first of them was made
        QString error;    // the system's reason; empty while still being written
    };
    // True while no file is owed anything: no write pending, in flight or failed, and no
    // change held until a file has been read (noteChangesAwaitingRead). Safe on any
    // thread: a quit that the busy event loop cannot take yet ends at once only then.
    static bool nothingOwed();
    // A store holds changes (delta > 0) or no longer holds them (delta < 0) that wait for
    // its file to be read before they are written.
    static void noteChangesAwaitingRead(int delta);
    // Every file that lacks changes the program holds, by path.
    static std::vector<Unwritten> unwritten();
    // What the user is told of them at quit: "These changes could not be written: the
    // preset library (2 changes since 10:42:07; the disk did not answer)."
    static QString unwrittenText(const std::vector<Unwritten>& files);

    // Writes bytes to path atomically (temporary file in the same folder, then a rename
    // over the target). Returns the system's reason for a failure ("No space left on
    // device"), empty on success. Through a link, the link's target is replaced; a link
    // whose target is not there is refused, and no folder is ever made for a target.
    static QString writeAtomically(const QString& path, const QByteArray& bytes);
    // Where a symbolic link at path leads when nothing is there (its disk is not
    // mounted, a folder was moved); empty for no link and for a link to a file that is
    // there. A write through such a link would make the target's folders, or land on the
    // disk under an empty mount point, where the user never finds it.
    static QString absentLinkTarget(const QString& path);
    // What the user is told of such a link ("it is a link to /mnt/music/tracks.json,
    // which is not there").
    static QString absentLinkReason(const QString& target);

    // A file that exists but cannot be read, decoded or converted is renamed, in its own
    // folder, to "<name>.unreadable-<UTC yyyyMMdd-HHmmss>": no copy, so it needs no room
    // and no read access. When even the rename fails, no rewriter writes that path for
    // the rest of the run (the store keeps its changes in memory). Either way the reason
    // (as short as json_util's bounded parser errors) is printed and the user is told once, through
    // UserNotices, naming the file as whatWasLost ("The preset library"). Safe on any thread.
    // Returns the new path, or an empty text when nothing was moved.
    // companion (if any) is a file that refers into this one (the setlists of a track
    // library): it goes aside with it, or stays unwritten beside it, under the same one
    // notice, so the two can be put back together.
    static QString setAside(const QString& path, const QString& reason, const QString& whatWasLost,
                            const QString& companion = {});
    // A file that was read only in part (some entries could not be read and were left
    // out) stays as it was, under the name setAside would give it, before the first
    // write drops those entries: a second link to the same bytes where the file system
    // allows it (no room needed), else a copy. The notice (leftOut: "The preset library:
    // 2 presets could not be read and were left out.") names the kept file. When it
    // cannot be kept, the file is held as by setAside: never written during the run.
    // companion (if any) is kept beside it under the same stamp. Safe on any thread.
    // Returns the kept file's path, or an empty text.
    static QString keepOriginal(const QString& path, const QString& reason, const QString& leftOut,
                                const QString& companion = {});
    // True once setAside has failed to move the file at path.
    static bool isHeld(const QString& path);

    // Tests: replaces the rename of setAside; the function returns an error text, empty
    // on success. Null restores the real one.
    using Renamer = std::function<QString(const QString& from, const QString& to)>;
    static void setRenamerForTests(Renamer renamer);
    // Tests: replaces the rewriters' disk write (writeAtomically) with writer, which runs
    // on the worker thread and returns an error text, empty on success. Null restores
    // the real one.
    using Writer = std::function<QString(const QString& path, const QByteArray& bytes)>;
    static void setWriterForTests(Writer writer);
    // Tests: forgets every held path.
    static void releaseHeldForTests();

Q_SIGNALS:
    // Emitted on the event loop after each finished write.
    void written(bool ok);

private:
    // isChange: the state changed (counted as unwritten until a write carries it); a
    // write asked again for what a failed write left is none.
    void schedule(Done done, bool isChange);
    void startIfReady();
    // Keeps the count of nothingOwed() in step with this file.
    void updateOwed();
    void onFinished(const QString& error, std::vector<Done> callbacks, bool refused = false);
    // Writes again, from the state held now, what a failed write left unsaved.
    void retry();
    // A write the user was told waits for the disk has ended.
    void endSlowWrite(bool ok);

    QString _path;
    Encoder _encoder;
    Snapshot _snapshot;
    bool _scheduled = false;
    bool _inFlight = false;
    bool _heldUntilRead = false;
    std::vector<Done> _pendingCallbacks;
    QString _lastError;
    bool _unsaved = false;
    qint64 _maxBytes = 0;
    qint64 _lastSize = 0;
    TimerHandle _retryTimer;
    TimerHandle _slowTimer;
    bool _toldSlow = false;
    bool _owing = false;
    // Changes asked for since the last write began, and those the write in flight carries.
    int _changes = 0;
    QDateTime _changesSince;
    int _carried = 0;
    QDateTime _carriedSince;
    std::shared_ptr<bool> _alive;
};
