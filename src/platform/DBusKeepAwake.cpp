/*
 * Brings the screen saver service's inhibition in line with the wanted state. setEnabled records
 * the wish and apply acts on it, with at most one Inhibit call waiting for its answer. That answer
 * brings either the cookie needed to undo the inhibition or the reason for the refusal.
 */
#include "platform/DBusKeepAwake.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "utilities/DebugPrint.h"

namespace {
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
}  // namespace

DBusKeepAwake::DBusKeepAwake(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), _bus(bus) {}

void DBusKeepAwake::setEnabled(bool on) {
    // refusal() is empty while nothing is wanted, so switching off can change it even when
    // _refusal stays the same.
    const QString before = refusal();
    _wanted = on;
    // Asked again: the service may agree this time.
    if (on && !_cookie) _refusal.clear();
    apply();
    if (refusal() != before) notifyRefusalChanged();
}

void DBusKeepAwake::setRefusal(const QString& why) {
    if (why == _refusal) return;
    _refusal = why;
    notifyRefusalChanged();
}

void DBusKeepAwake::apply() {
    // A change made while Inhibit is unanswered is only recorded; the handler's own apply() picks
    // it up once a cookie arrives.
    if (_pending) return;
    if (!_bus.isConnected()) {
        if (_wanted) _refusal = QStringLiteral("there is no desktop session bus");
        return;
    }
    if (_wanted && !_cookie) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
        call << QStringLiteral("Tonewell") << QStringLiteral("Keeping the screen on");
        _pending = true;
        auto* watcher = new QDBusPendingCallWatcher(_bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher* w) {
                    w->deleteLater();
                    _pending = false;
                    QDBusPendingReply<uint> reply = *w;
                    if (reply.isError()) {
                        debugPrint(QStringLiteral("Keep screen awake is not available: %1")
                                       .arg(reply.error().message()));
                        setRefusal(reply.error().message());
                        return;  // tried again only when asked again
                    }
                    // Kept even if the wish is gone: switched off before cookie 7 arrives, the
                    // apply() below sends UnInhibit with 7.
                    _cookie = reply.value();
                    setRefusal(QString());
                    apply();  // the wanted state may have changed meanwhile
                });
    } else if (!_wanted && _cookie) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                           QStringLiteral("UnInhibit"));
        call << *_cookie;
        // Cleared without waiting for an answer, so the next enable asks for a new cookie.
        _cookie.reset();
        _bus.asyncCall(call);
    }
}
