/*
 * Gathers notices from any thread under a mutex, queues a signal on this object's own thread for
 * each one, and lets take() empty the list in a single swap.
 */
#include "platform/UserNotices.h"

#include <QCoreApplication>
#include <QThread>

UserNotices& UserNotices::instance() {
    static UserNotices* notices = [] {
        auto* n = new UserNotices();
        // Reached first from a worker, it still belongs to the event loop's thread.
        if (QCoreApplication* app = QCoreApplication::instance())
            if (n->thread() != app->thread()) n->moveToThread(app->thread());
        return n;
    }();
    return *notices;
}

void UserNotices::post(const QString& text, Kind kind, const QString& answers) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _pending.push_back({text, kind, answers});
    }
    // Two posts before the event loop runs queue two signals, so the second may find the list
    // already emptied by take().
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT posted(); }, Qt::QueuedConnection);
}

std::vector<UserNotices::Notice> UserNotices::take() {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<Notice> taken;
    taken.swap(_pending);
    return taken;
}

void UserNotices::withdraw(const QString& text) {
    if (!text.isEmpty()) post(QString(), Kind::Info, text);
}
