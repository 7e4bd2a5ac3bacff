#include "platform/DBusNotifier.h"

#include <QDBusMessage>
#include <QFileInfo>
#include <QStringList>
#include <QVariantMap>
#include <memory>

#include "utilities/DebugPrint.h"

void DBusNotifier::notify(const QString& summary, const QString& body) {
    if (!_bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout
    // (-1: as the desktop decides).
    call << QStringLiteral("Tonewell") << 0u << QStringLiteral("tonewell") << summary << body
         << QStringList() << QVariantMap() << -1;
    const QDBusMessage reply = _bus.call(call, QDBus::Block, kAnswerWaitMs);
    if (reply.type() == QDBusMessage::ErrorMessage)
        debugPrint(QStringLiteral("No desktop notification: %1").arg(reply.errorMessage()));
}

namespace {

DesktopNotifier* g_override = nullptr;

// Without an address or the usual socket there is no session bus: asking for it anyway
// could start one (a bus launched for the display), which is no desktop to tell.
bool sessionBusExpected() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

class SessionNotifier final : public DesktopNotifier {
public:
    void notify(const QString& summary, const QString& body) override {
        if (!_bus) {
            if (!sessionBusExpected()) return;
            _bus = std::make_unique<DBusNotifier>(QDBusConnection::sessionBus());
        }
        _bus->notify(summary, body);
    }

private:
    std::unique_ptr<DBusNotifier> _bus;
};

}  // namespace

DesktopNotifier& DesktopNotifier::instance() {
    if (g_override) return *g_override;
    static SessionNotifier* desktop = new SessionNotifier();
    return *desktop;
}

void DesktopNotifier::setInstance(DesktopNotifier* n) {
    g_override = n;
}
