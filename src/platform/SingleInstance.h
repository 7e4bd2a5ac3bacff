#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// A desktop program runs once per user: two of them would write over each other's files,
// and the start of one would clean away the other's write in progress. The first start
// holds a lock (released by the system however the program ends, so a killed run leaves
// nothing stale) and listens on a local socket beside it; a later start finds the lock
// taken, asks the first to bring its window forward, and ends before it touches any
// data file.
//
// The lock and the socket live in the user's runtime folder, named after the data
// folder they guard: runs with their own data folder (tests, a simulated amplifier) do
// not stand in each other's way.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        First,           // this is the one running program (or no guard could be set up)
        Raised,          // another runs and was asked to come forward
        AlreadyRunning,  // another runs and could not be reached
    };

    SingleInstance(QString folder, QString key, QObject* parent = nullptr);
    ~SingleInstance() override;

    Outcome start();

    // The user's runtime folder ($XDG_RUNTIME_DIR), else the temporary folder.
    static QString defaultFolder();
    // The name of the lock and socket for a data folder.
    static QString keyFor(const QString& dataFolder);

Q_SIGNALS:
    // Another start asked for the window.
    void raiseRequested();

private:
    QByteArray socketPath() const;
    void listen();
    void onConnection();

    QString _folder;
    QString _key;
    int _lockFd = -1;
    int _listenFd = -1;
    QSocketNotifier* _notifier = nullptr;
};
