/*
 * Builds the knobs of the modulation models of both generations. The constructors hand names,
 * defaults and knob places to one helper, which turns a place into a payload byte and a CC and
 * adds the parameter with a hotkey chosen by role. Place and role are independent, so one CC can
 * carry the rate on one model and the intensity on another.
 */
#include "bluetooth/devices/effects/plug_air/Modulation.h"

namespace plug_air {

namespace {

using H = ControllerHandleId;

// The label follows the handle, not the knob's own name: Flanger's "Mix" and SCF's "Intensity"
// both get "Intensity/Mix".
const char* labelOf(ControllerHandleId id) {
    switch (id) {
        case H::modRate:
            return "Rate";
        case H::modDepth:
            return "Depth/Width";
        case H::modIntensity:
            return "Intensity/Mix";
        default:
            return "";
    }
}

}  // namespace

// place indexes both arrays, so it must be 0, 1 or 2; place 2 gives byte 23 and CC 55, not 53.
void Modulation::addKnob(const char* name, const char* key, int place, double defaultValue,
                         ControllerHandleId handle) {
    static const int payload[] = {21, 22, 23};
    static const int cc[] = {51, 52, 55};
    addParameter(name, key, ValueFormatters::percentage(), payload[place], cc[place], defaultValue,
                 false, labelOf(handle), handle);
}

Phaser::Phaser() : Modulation("Phaser") {
    addKnob("Rate", "rate", 0, 39, H::modRate);
    addKnob("Depth", "depth", 1, 60, H::modDepth);
    addKnob("Feedback", "feedback", 2, 32, H::modIntensity);
}

Chorus::Chorus() : Modulation("Chorus") {
    addKnob("Rate", "rate", 0, 60, H::modRate);
    addKnob("Depth", "depth", 1, 88, H::modDepth);
    addKnob("Mix", "mix", 2, 64, H::modIntensity);
}

STChorus::STChorus() : Modulation("ST Chorus") {
    addKnob("Rate", "rate", 0, 60, H::modRate);
    addKnob("Depth", "depth", 1, 74, H::modDepth);
    addKnob("Mix", "mix", 2, 36, H::modIntensity);
}

Flanger::Flanger() : Modulation("Flanger") {
    addKnob("Rate", "rate", 0, 56, H::modRate);
    addKnob("Depth", "depth", 1, 68, H::modDepth);
    addKnob("Mix", "mix", 2, 80, H::modIntensity);
}

Vibe::Vibe() : Modulation("U-Vibe") {
    addKnob("Rate", "rate", 0, 54, H::modRate);
    addKnob("Depth", "depth", 1, 80, H::modDepth);
    // Added directly because it needs its own formatter and has no hotkey; it still occupies place
    // 2, byte 23 and CC 55.
    addParameter("Mode", "mode", ValueFormatters::vibeMode(), 23, 55, 0);
}

Tremolo::Tremolo() : Modulation("Tremolo") {
    addKnob("Rate", "rate", 0, 59, H::modRate);
    addKnob("Depth", "depth", 1, 63, H::modDepth);
}

PH100::PH100() : Modulation("PH 100") {
    addKnob("Intensity", "depth", 0, 60, H::modIntensity);
    addKnob("Rate", "rate", 1, 39, H::modRate);
}

// Knob order is reversed from Chorus: CC 51 carries the intensity here and CC 55 the rate.
CE1::CE1() : Modulation("CE-1") {
    addKnob("Intensity", "mix", 0, 64, H::modIntensity);
    addKnob("Depth", "depth", 1, 88, H::modDepth);
    addKnob("Rate", "rate", 2, 60, H::modRate);
}

SCF::SCF() : Modulation("SCF") {
    addKnob("Speed", "rate", 0, 56, H::modRate);
    addKnob("Width", "depth", 1, 68, H::modDepth);
    addKnob("Intensity", "mix", 2, 80, H::modIntensity);
}

}  // namespace plug_air
