#pragma once

#include "bluetooth/devices/effects/Amplifier.h"

namespace plug_air {

// Slot facts of the amplifier slot, shared by both generations' lists. The slot is
// never switched off, so it has no toggle/on/off hotkeys.
class PlugAirAmplifier : public Amplifier {
public:
    using Amplifier::Amplifier;

    std::optional<int> nuxEffectTypeIndex() const override { return 9; }
    std::optional<int> nuxEnableIndex() const override { return 8; }
    int midiCCEnableValue() const override { return 102; }
    int midiCCSelectionValue() const override { return 75; }
    std::optional<MidiControllerHandle> midiControlPrev() const override {
        return slotHandle(ControllerHandleId::ampPrev);
    }
    std::optional<MidiControllerHandle> midiControlNext() const override {
        return slotHandle(ControllerHandleId::ampNext);
    }

protected:
    // Each knob position fixes the payload byte, CC, hotkey and master-volume flag; the
    // models differ only in which knobs they have, their names, keys and defaults.
    enum class Knob { Gain, Level, Bass, Middle, Treble, Presence };

    void addKnob(const char* name, const char* key, Knob knob, double defaultValue);
    // A switch on a knob position (Bright, Contour): no hotkey, never scaled.
    void addSwitch(const char* name, const char* key, Knob knob, const ValueFormatter* formatter,
                   double defaultValue);

    // The counterpart's index when asked for the other generation, else the own index.
    std::optional<int> counterpartIn(int version, int otherGeneration, int counterpart) const {
        return version == otherGeneration ? counterpart : nuxIndex();
    }
};

}  // namespace plug_air
