#include "platform/KeepAwake.h"

#include <QDBusConnection>

#include "platform/DBusKeepAwake.h"

namespace {
KeepAwake* g_override = nullptr;
}  // namespace

KeepAwake& KeepAwake::instance() {
    if (g_override) return *g_override;
    // The desktop's switch on the session bus; with no session bus it only remembers.
    static DBusKeepAwake* desktop = new DBusKeepAwake(QDBusConnection::sessionBus());
    return *desktop;
}

void KeepAwake::setInstance(KeepAwake* k) {
    g_override = k;
}
