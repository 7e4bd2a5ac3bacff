#pragma once

#include <QObject>
#include <QString>
#include <mutex>
#include <vector>

// What the user must be told of that the core finds before any window can show it, or
// away from any screen (a data file that could not be read, say). The window takes the
// notices once it is shown, and each later one as it comes, and shows each once.
class UserNotices : public QObject {
    Q_OBJECT
public:
    // Info: good news about something the user was warned of (a write that waited is done).
    enum class Kind { Info, Warning, Error };
    struct Notice {
        QString text;
        Kind kind;
        // The text of an earlier notice this one makes stale (the wait it told of is over).
        QString answers;
    };

    static UserNotices& instance();

    // Safe on any thread; posted() follows on the event loop.
    void post(const QString& text, Kind kind, const QString& answers = {});
    // The news of text is over (a lost device is back): the notice that said it goes,
    // shown or not yet shown. Safe on any thread.
    void withdraw(const QString& text);
    // The notices not taken yet, oldest first; they are then gone. A withdrawal comes as
    // a notice without text that answers the text withdrawn.
    std::vector<Notice> take();

Q_SIGNALS:
    void posted();

private:
    UserNotices() = default;
    std::mutex _mutex;
    std::vector<Notice> _pending;
};
