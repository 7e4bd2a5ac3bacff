#include "platform/KeepAwake.h"

#include <QDBusConnection>
#include <memory>

#include "platform/DBusKeepAwake.h"

namespace {

KeepAwake* g_override = nullptr;

// The desktop's switch on the session bus, reached only once the screen is first to be
// kept on: connecting to the bus takes a while, and every start-up sets the switch off.
// With no session bus it only remembers.
class DesktopKeepAwake final : public KeepAwake {
public:
    void setEnabled(bool on) override {
        if (!_bus && !on) return;
        if (!_bus) {
            _bus = std::make_unique<DBusKeepAwake>(QDBusConnection::sessionBus());
            _bus->setOnRefusalChanged([this] { notifyRefusalChanged(); });
        }
        _bus->setEnabled(on);
    }
    bool isEnabled() const override { return _bus && _bus->isEnabled(); }
    QString refusal() const override { return _bus ? _bus->refusal() : QString(); }

private:
    std::unique_ptr<DBusKeepAwake> _bus;
};

}  // namespace

KeepAwake& KeepAwake::instance() {
    if (g_override) return *g_override;
    static DesktopKeepAwake* desktop = new DesktopKeepAwake();
    return *desktop;
}

void KeepAwake::setInstance(KeepAwake* k) {
    g_override = k;
}
