#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;

// A desktop program runs once per data folder: two of them would write over each other's
// files, and the start of one would clean away the other's write in progress. The first
// start holds a lock (released by the system however the program ends, so a killed run
// leaves nothing stale) and listens on a local socket; a later start finds the lock
// taken, asks the first to bring its window forward, and ends before it touches any
// data file.
//
// The lock is a file in the data folder itself, so every spelling of the folder (a
// trailing slash, a symbolic link, "..", a bind mount) meets the same lock, and nobody
// else can make it first: only the user writes there. The socket goes to the user's
// runtime folder under a name made from the folder's real path, or, without one, into
// the data folder too; either end talks only to a peer of the same user. The lock file
// names the socket of the one holding it, so a later start reaches it whatever its own
// runtime folder or its spelling of the data folder.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        First,           // this is the one running program (or no guard could be set up)
        Raised,          // another runs and was asked to come forward
        AlreadyRunning,  // another runs and could not be reached
    };
    Q_ENUM(Outcome)

    // runtimeFolder empty: the socket goes into the data folder.
    SingleInstance(QString dataFolder, QString runtimeFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Makes the data folder when it is missing (and nothing else in it before the lock).
    Outcome start();
    // The same on a thread of its own, for a data folder on a disk that may not answer:
    // the outcome is given by waitForOutcome() when it comes within its time, otherwise
    // by outcomeReady() on the event loop once the disk answers.
    void startInBackground();
    std::optional<Outcome> waitForOutcome(int timeoutMs);
    // True while the thread of startInBackground() still waits on the disk.
    bool pending() const;

    // What a start that found another run it could not reach tells the user.
    QString unreachableText() const;

    // The user's runtime folder ($XDG_RUNTIME_DIR, when set and the user's own); empty
    // otherwise, never the shared temporary folder.
    static QString defaultRuntimeFolder();
    // Tests: runs on the thread of startInBackground() before it touches the disk (a disk
    // that does not answer); null for none.
    static void setBeforeClaimForTests(std::function<void()> hook);
    // Where the lock and the socket of the last start() are (tests).
    const QString& lockPath() const { return _lockPath; }
    QString socketFile() const { return QString::fromLocal8Bit(_socketPath); }

Q_SIGNALS:
    // Another start asked for the window.
    void raiseRequested();
    // The outcome of startInBackground() that waitForOutcome() did not give.
    void outcomeReady(SingleInstance::Outcome outcome);

public:
    struct Claim;

private:
    void adopt(Claim claim);
    void onConnection();

    QString _dataFolder;
    QString _runtimeFolder;
    QString _lockPath;
    QByteArray _socketPath;
    int _lockFd = -1;
    int _listenFd = -1;
    QSocketNotifier* _notifier = nullptr;
    struct Background;
    std::shared_ptr<Background> _background;
};
