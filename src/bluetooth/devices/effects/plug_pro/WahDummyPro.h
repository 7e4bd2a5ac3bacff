#pragma once

#include "bluetooth/devices/effects/Processor.h"

namespace plug_pro {

// The only model of identifier 0. No slot list or chain of these models holds that
// identifier, so it is never shown, sent, stored or read; it only answers a lookup.
class WahDummyPro : public Processor {
public:
    WahDummyPro();
    int nuxIndex() const override { return 1; }
    std::optional<int> nuxEffectTypeIndex() const override { return 0; }
    std::optional<int> nuxEnableIndex() const override { return 0; }
    int nuxEnableMask() const override { return 0x40; }
    bool nuxEnableInverted() const override { return true; }
    int midiCCEnableValue() const override { return 0; }
    int midiCCSelectionValue() const override { return 0; }
};

}  // namespace plug_pro
