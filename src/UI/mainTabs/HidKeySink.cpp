#include "UI/mainTabs/HidKeySink.h"

#include "midi/controllers/MidiControllerManager.h"

namespace {

// The remote-control subsystem: the key becomes a hotkey press of the keyboard.
class ControllerHidKeySink final : public HidKeySink {
public:
    bool onHIDData(const HidKey& key) override {
        return MidiControllerManager::instance().onHIDData(key.usage, key.label);
    }
};

HidKeySink* g_sink = nullptr;

}  // namespace

HidKeySink& HidKeySink::instance() {
    static ControllerHidKeySink controllers;
    return g_sink ? *g_sink : controllers;
}

void HidKeySink::setInstance(HidKeySink* sink) {
    g_sink = sink;
}
