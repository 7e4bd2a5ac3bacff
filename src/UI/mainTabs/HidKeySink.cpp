#include "UI/mainTabs/HidKeySink.h"

#include "utilities/DebugPrint.h"

namespace {

class PrintingHidKeySink final : public HidKeySink {
public:
    void onHIDData(const HidKey& key) override {
        debugPrint(QStringLiteral("Key %1 (0x%2) has no receiver")
                       .arg(key.label)
                       .arg(key.usage, 8, 16, QLatin1Char('0')));
    }
};

HidKeySink* g_sink = nullptr;

}  // namespace

HidKeySink& HidKeySink::instance() {
    static PrintingHidKeySink fallback;
    return g_sink ? *g_sink : fallback;
}

void HidKeySink::setInstance(HidKeySink* sink) {
    g_sink = sink;
}
