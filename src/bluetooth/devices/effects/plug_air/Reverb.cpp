/*
 * Defines the reverb models as sets of two or three parameters. Three helpers fix the CC, hotkey
 * and percentage format of each role, while the constructors pick the defaults and, for mix and
 * tone, the payload byte.
 */
#include "bluetooth/devices/effects/plug_air/Reverb.h"

namespace plug_air {

void Reverb::addDecay(double defaultValue) {
    addParameter("Decay", "decay", ValueFormatters::percentage(), 31, 86, defaultValue, false,
                 "Decay", ControllerHandleId::reverbDecay);
}

void Reverb::addMix(int payloadIndex, double defaultValue) {
    addParameter("Mix", "mix", ValueFormatters::percentage(), payloadIndex, 87, defaultValue, false,
                 "Level/Mix", ControllerHandleId::reverbMix);
}

void Reverb::addTone(const char* name, const char* key, int payloadIndex, double defaultValue) {
    addParameter(name, key, ValueFormatters::percentage(), payloadIndex, 34, defaultValue, false,
                 "Tone/Misc", ControllerHandleId::reverbTone);
}

RoomReverb::RoomReverb() : Reverb("Room") {
    addDecay(64);
    addMix(33, 60);
}

HallReverb::HallReverb() : Reverb("Hall") {
    addDecay(70);
    addMix(33, 65);
}

// Damping takes byte 32 and the mix 33; the second generation's room and hall have these two the
// other way round.
PlateReverb::PlateReverb() : Reverb("Plate") {
    addDecay(81);
    addTone("Damp", "damp", 32, 45);
    addMix(33, 66);
}

// Used in both generations' lists, so a change to its bytes or defaults reaches both.
SpringReverb::SpringReverb() : Reverb("Spring") {
    addDecay(32);
    addMix(32, 50);
}

ShimmerReverb::ShimmerReverb() : Reverb("Shimmer Reverb") {
    addDecay(50);
    addMix(33, 50);
}

RoomReverbv2::RoomReverbv2() : Reverb("Room") {
    addDecay(35);
    addMix(32, 25);
    addTone("Tone", "tone", 33, 45);
}

HallReverbv2::HallReverbv2() : Reverb("Hall") {
    addDecay(70);
    addMix(32, 45);
    addTone("Damp", "damp", 33, 85);
}

// Has no damping knob, unlike PlateReverb; the mix keeps its default of 66 but moves to byte 32.
PlateReverbv2::PlateReverbv2() : Reverb("Plate") {
    addDecay(81);
    addMix(32, 66);
}

}  // namespace plug_air
