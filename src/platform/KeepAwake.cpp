#include "platform/KeepAwake.h"

namespace {

// Placeholder until the desktop switch is wired: remembers the state only.
class NullKeepAwake final : public KeepAwake {
public:
    void setEnabled(bool on) override { _on = on; }
    bool isEnabled() const override { return _on; }

private:
    bool _on = false;
};

KeepAwake* g_override = nullptr;

}  // namespace

KeepAwake& KeepAwake::instance() {
    if (g_override) return *g_override;
    static NullKeepAwake* fallback = new NullKeepAwake();
    return *fallback;
}

void KeepAwake::setInstance(KeepAwake* k) { g_override = k; }
