/*
 * Adds amplifier parameters by looking up a knob position in one table, so callers need not give
 * payload bytes or CCs. Knobs use the whole row, switches only its byte and CC.
 */
#include "bluetooth/devices/effects/plug_air/PlugAirAmplifier.h"

namespace plug_air {

namespace {

struct KnobFacts {
    int payloadIndex;
    int midiCC;
    const char* handleLabel;
    ControllerHandleId handle;
    bool scaledByMasterVolume;
};

// Rows must stay in the order of the Knob enum, whose value is the index: Level is 1 and gets byte
// 11, CC 81 and the master-volume flag.
KnobFacts factsOf(int knob) {
    static const KnobFacts table[] = {
        {10, 79, "Gain", ControllerHandleId::ampGain, false},
        {11, 81, "Master Level", ControllerHandleId::ampVolume, true},
        {12, 13, "Bass", ControllerHandleId::ampBass, false},
        {13, 14, "Middle", ControllerHandleId::ampMiddle, false},
        {14, 15, "Treble", ControllerHandleId::ampTreble, false},
        {15, 80, "Presence/Tone", ControllerHandleId::ampTone, false},
    };
    return table[knob];
}

}  // namespace

void PlugAirAmplifier::addKnob(const char* name, const char* key, Knob knob, double defaultValue) {
    const KnobFacts f = factsOf(int(knob));
    addParameter(name, key, ValueFormatters::percentage(), f.payloadIndex, f.midiCC, defaultValue,
                 f.scaledByMasterVolume, f.handleLabel, f.handle);
}

void PlugAirAmplifier::addSwitch(const char* name, const char* key, Knob knob,
                                 const ValueFormatter* formatter, double defaultValue) {
    const KnobFacts f = factsOf(int(knob));
    // The row's flag, label and handle are left out on purpose, even where the knob position has
    // them.
    addParameter(name, key, formatter, f.payloadIndex, f.midiCC, defaultValue);
}

}  // namespace plug_air
