#pragma once

#include "bluetooth/devices/effects/Amplifier.h"
#include "bluetooth/devices/effects/plug_pro/PlugProSlot.h"

namespace plug_pro {

// The amplifier slot (identifier 3).
class PlugProAmplifier : public PlugProSlot<Amplifier, 3, ControllerHandleId::ampOff> {
public:
    using PlugProSlot::PlugProSlot;

protected:
    // Every amplifier parameter is one of these kinds, which fix its name, key, payload
    // byte, CC and hotkey; the models differ only in which kinds they have and their
    // defaults. The last five share byte 32 and CC 28, and a model has at most one.
    enum class Knob { Gain, Master, Bass, Middle, Treble, Presence, Cut, Tone, MidFreq, Bright };
    void addKnob(Knob knob, double defaultValue);
};

}  // namespace plug_pro
