#pragma once

#include "bluetooth/devices/effects/Amplifier.h"

namespace mighty_8bt {

// The single amplifier slot: no effect-number or on/off byte, no selection CC and no
// slot hotkeys; its one model is always selected and always on.
class M8BTAmplifier : public Amplifier {
public:
    using Amplifier::Amplifier;

    int midiCCEnableValue() const override { return 102; }
    int midiCCSelectionValue() const override { return -1; }
    // The family has no cabinet slot.
    int defaultCab() const override { return 0; }
};

}  // namespace mighty_8bt
