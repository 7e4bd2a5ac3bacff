/*
 * Builds the fourteen modulation models by registering their knobs with a payload byte, a CC and,
 * for most, a controller handle. The byte is the CC plus 7 throughout, for example 54 and 47. The
 * slot uses bytes 54 to 57, and each model spreads its knobs over them in its own way, so the rate
 * may be on 54, 55 or 56. Handles name three roles, rate, depth and intensity, and a knob whose
 * name fits none of them may still be given one.
 */
#include "bluetooth/devices/effects/plug_pro/Modulation.h"

namespace plug_pro {

ModCE1::ModCE1() : Modulation("CE-1") {
    // The knobs are listed in the reverse of their byte order: rate on 56, depth on 55, intensity
    // on 54.
    addParameter("Rate", "rate", ValueFormatters::percentageMPPro(), 56, 49, 39, false, "Rate",
                 ControllerHandleId::modRate);
    addParameter("Depth", "depth", ValueFormatters::percentageMPPro(), 55, 48, 60, false,
                 "Depth/Width", ControllerHandleId::modDepth);
    addParameter("Intensity", "intensity", ValueFormatters::percentageMPPro(), 54, 47, 32, false,
                 "Intensity/Mix", ControllerHandleId::modIntensity);
}

ModCE2::ModCE2() : Modulation("CE-2") {
    // Rate is on byte 54 here, where CE-1 has its intensity, so the two CE models cannot share a
    // table of positions.
    addParameter("Rate", "rate", ValueFormatters::percentageMPPro(), 54, 47, 50, false, "Rate",
                 ControllerHandleId::modRate);
    addParameter("Depth", "depth", ValueFormatters::percentageMPPro(), 55, 48, 50, false,
                 "Depth/Width", ControllerHandleId::modDepth);
}

STChorusPro::STChorusPro() : Modulation("ST Chorus") {
    addParameter("Rate", "rate", ValueFormatters::percentageMPPro(), 56, 49, 60, false, "Rate",
                 ControllerHandleId::modRate);
    // Width acts in the depth role. The bytes are those of CE-1.
    addParameter("Width", "width", ValueFormatters::percentageMPPro(), 55, 48, 36, false,
                 "Depth/Width", ControllerHandleId::modDepth);
    addParameter("Intensity", "intensity", ValueFormatters::percentageMPPro(), 54, 47, 74, false,
                 "Intensity/Mix", ControllerHandleId::modIntensity);
}

Vibrato::Vibrato() : Modulation("Vibrato") {
    // Has the same two positions as CE-2, byte 54 for rate and 55 for depth.
    addParameter("Rate", "rate", ValueFormatters::percentageMPPro(), 54, 47, 56, false, "Rate",
                 ControllerHandleId::modRate);
    addParameter("Depth", "depth", ValueFormatters::percentageMPPro(), 55, 48, 68, false,
                 "Depth/Width", ControllerHandleId::modDepth);
}

Detune::Detune() : Modulation("Detune") {
    // The two shifts borrow the rate and depth handles, since this model has neither of those
    // knobs. Mix lies between them on byte 55, although it is listed last.
    addParameter("Shift-L", "shift_l", ValueFormatters::percentageMPPro(), 54, 47, 54, false,
                 "Rate", ControllerHandleId::modRate);
    addParameter("Shift-R", "shift_r", ValueFormatters::percentageMPPro(), 56, 49, 0, false,
                 "Depth/Width", ControllerHandleId::modDepth);
    addParameter("Mix", "mix", ValueFormatters::percentageMPPro(), 55, 48, 80, false,
                 "Intensity/Mix", ControllerHandleId::modIntensity);
}

FlangerPro::FlangerPro() : Modulation("Flanger") {
    addParameter("Rate", "rate", ValueFormatters::percentageMPPro(), 55, 48, 59, false, "Rate",
                 ControllerHandleId::modRate);
    addParameter("Width", "width", ValueFormatters::percentageMPPro(), 56, 49, 63, false,
                 "Depth/Width", ControllerHandleId::modDepth);
    addParameter("Level", "level", ValueFormatters::percentageMPPro(), 54, 47, 59, false,
                 "Intensity/Mix", ControllerHandleId::modIntensity);
    // Feedback is a fourth percentage knob after the three roles are taken, so it is registered
    // without a group label or handle.
    addParameter("Feedback", "feedback", ValueFormatters::percentageMPPro(), 57, 50, 63);
}

Phase90::Phase90() : Modulation("Phase 90") {
    // With a single knob, this model leaves the depth and intensity handles without a target.
    addParameter("Speed", "speed", ValueFormatters::percentageMPPro(), 54, 47, 60, false, "Rate",
                 ControllerHandleId::modRate);
}

Phase100::Phase100() : Modulation("Phase 100") {
    // Speed is on byte 55, not on 54 as in Phase 90; byte 54 holds the intensity here.
    addParameter("Speed", "speed", ValueFormatters::percentageMPPro(), 55, 48, 39, false, "Rate",
                 ControllerHandleId::modRate);
    addParameter("Intensity", "intensity", ValueFormatters::percentageMPPro(), 54, 47, 60, false,
                 "Intensity/Mix", ControllerHandleId::modIntensity);
}

SCFPro::SCFPro() : Modulation("S.C.F.") {
    addParameter("Speed", "speed", ValueFormatters::percentageMPPro(), 54, 47, 60, false, "Rate",
                 ControllerHandleId::modRate);
    addParameter("Width", "width", ValueFormatters::percentageMPPro(), 55, 48, 70, false,
                 "Depth/Width", ControllerHandleId::modDepth);
    // Intensity skips to byte 57 because the mode selector below occupies byte 56.
    addParameter("Intensity", "intensity", ValueFormatters::percentageMPPro(), 57, 50, 60, false,
                 "Intensity/Mix", ControllerHandleId::modIntensity);
    // A selector with its own formatter and no handle, unlike the percentage knobs above.
    addParameter("Mode", "mode", ValueFormatters::scfMode(), 56, 49, 1);
}

VibePro::VibePro() : Modulation("U-Vibe") {
    addParameter("Speed", "speed", ValueFormatters::percentageMPPro(), 54, 47, 50, false, "Rate",
                 ControllerHandleId::modRate);
    // Volume takes the intensity handle, while the knob called Intensity below takes the depth
    // handle. Go by the handle, not the name, when tracing what a controller moves.
    addParameter("Volume", "volume", ValueFormatters::percentageMPPro(), 55, 48, 80, false,
                 "Intensity/Mix", ControllerHandleId::modIntensity);
    addParameter("Intensity", "intensity", ValueFormatters::percentageMPPro(), 56, 49, 80, false,
                 "Depth/Width", ControllerHandleId::modDepth);
    // The mode is on byte 57 here but on 56 in S.C.F., and it has a different formatter.
    addParameter("Mode", "mode", ValueFormatters::vibeModePro(), 57, 50, 0);
}

TremoloPro::TremoloPro() : Modulation("Tremolo") {
    // Matches CE-2 and Vibrato in bytes, CCs and handles.
    addParameter("Rate", "rate", ValueFormatters::percentageMPPro(), 54, 47, 70, false, "Rate",
                 ControllerHandleId::modRate);
    addParameter("Depth", "depth", ValueFormatters::percentageMPPro(), 55, 48, 15, false,
                 "Depth/Width", ControllerHandleId::modDepth);
}

Rotary::Rotary() : Modulation("Rotary") {
    addParameter("Speed", "speed", ValueFormatters::percentageMPPro(), 55, 48, 50, false, "Rate",
                 ControllerHandleId::modRate);
    // Balance stands in for depth and lies on byte 54, below Speed on 55.
    addParameter("Balance", "balance", ValueFormatters::percentageMPPro(), 54, 47, 50, false,
                 "Depth/Width", ControllerHandleId::modDepth);
}

SCH1Pro::SCH1Pro() : Modulation("SCH-1") {
    addParameter("Rate", "rate", ValueFormatters::percentageMPPro(), 54, 47, 30, false, "Rate",
                 ControllerHandleId::modRate);
    addParameter("Depth", "depth", ValueFormatters::percentageMPPro(), 55, 48, 70, false,
                 "Depth/Width", ControllerHandleId::modDepth);
    // Tone fills the intensity role, which would otherwise have no knob in this model.
    addParameter("Tone", "tone", ValueFormatters::percentageMPPro(), 56, 49, 60, false,
                 "Intensity/Mix", ControllerHandleId::modIntensity);
}

MonoOctave::MonoOctave() : Modulation("Mono Octave") {
    // None of the three knobs is a rate, depth or intensity, yet each takes one of those handles:
    // Sub the rate, Dry the intensity and Up the depth. A controller bound to the rate handle thus
    // moves Sub.
    addParameter("Sub", "sub", ValueFormatters::percentageMPPro(), 54, 47, 50, false, "Rate",
                 ControllerHandleId::modRate);
    addParameter("Dry", "dry", ValueFormatters::percentageMPPro(), 55, 48, 50, false,
                 "Intensity/Mix", ControllerHandleId::modIntensity);
    addParameter("Up", "up", ValueFormatters::percentageMPPro(), 56, 49, 50, false, "Depth/Width",
                 ControllerHandleId::modDepth);
}

}  // namespace plug_pro
