/*
 * Fills in the parameters of the six reverbs, tying each to a payload byte and a CC. The models
 * reuse bytes 70 to 73 for different controls, so a byte can be understood only once the reverb
 * type is known: 70 is the decay in the first four models and the mix in the last two. In every
 * case the CC is the byte minus 9.
 */
#include "bluetooth/devices/effects/plug_pro/Reverb.h"

namespace plug_pro {

// Level is added first but lies on the byte after the other two. The reverbMix handle follows the
// control, not the byte, so it reaches byte 72 here, 73 in Hall and 71 in Plate.
RoomReverb::RoomReverb() : Reverb("Room") {
    addParameter("Level", "level", ValueFormatters::percentageMPPro(), 72, 63, 50, false,
                 "Level/Mix", ControllerHandleId::reverbMix);
    addParameter("Decay", "decay", ValueFormatters::percentageMPPro(), 70, 61, 50, false, "Decay",
                 ControllerHandleId::reverbDecay);
    addParameter("Tone", "tone", ValueFormatters::percentageMPPro(), 71, 62, 50, false, "Tone/Misc",
                 ControllerHandleId::reverbTone);
}

HallReverb::HallReverb() : Reverb("Hall") {
    addParameter("Level", "level", ValueFormatters::percentageMPPro(), 73, 64, 50, false,
                 "Level/Mix", ControllerHandleId::reverbMix);
    addParameter("Decay", "decay", ValueFormatters::percentageMPPro(), 70, 61, 50, false, "Decay",
                 ControllerHandleId::reverbDecay);
    addParameter("Pre Delay", "predelay", ValueFormatters::percentageMPPro(), 71, 62, 50, false,
                 "Tone/Misc", ControllerHandleId::reverbTone);
    // The three reverb handles used in these models are taken by the controls above, so this one
    // passes no label or handle.
    addParameter("Liveliness", "liveliness", ValueFormatters::percentageMPPro(), 72, 63, 50);
}

PlateReverb::PlateReverb() : Reverb("Plate") {
    addParameter("Level", "level", ValueFormatters::percentageMPPro(), 71, 62, 50, false,
                 "Level/Mix", ControllerHandleId::reverbMix);
    addParameter("Decay", "decay", ValueFormatters::percentageMPPro(), 70, 61, 50, false, "Decay",
                 ControllerHandleId::reverbDecay);
}

SpringReverb::SpringReverb() : Reverb("Spring") {
    addParameter("Level", "level", ValueFormatters::percentageMPPro(), 71, 62, 50, false,
                 "Level/Mix", ControllerHandleId::reverbMix);
    // Same layout as Plate; the decay alone starts lower, at 32 instead of 50.
    addParameter("Decay", "decay", ValueFormatters::percentageMPPro(), 70, 61, 32, false, "Decay",
                 ControllerHandleId::reverbDecay);
}

ShimmerReverb::ShimmerReverb() : Reverb("Shimmer") {
    addParameter("Mix", "mix", ValueFormatters::percentageMPPro(), 70, 61, 50, false, "Level/Mix",
                 ControllerHandleId::reverbMix);
    addParameter("Decay", "decay", ValueFormatters::percentageMPPro(), 71, 62, 50, false, "Decay",
                 ControllerHandleId::reverbDecay);
    addParameter("Shimmer", "shimmer", ValueFormatters::percentageMPPro(), 72, 63, 50, false,
                 "Tone/Misc", ControllerHandleId::reverbTone);
}

DampReverbPro::DampReverbPro() : Reverb("Damp") {
    addParameter("Mix", "mix", ValueFormatters::percentageMPPro(), 70, 61, 50, false, "Level/Mix",
                 ControllerHandleId::reverbMix);
    // Depth takes the Tone/Misc handle, and no parameter here uses reverbDecay.
    addParameter("Depth", "depth", ValueFormatters::percentageMPPro(), 71, 62, 50, false,
                 "Tone/Misc", ControllerHandleId::reverbTone);
}

}  // namespace plug_pro
