/*
 * Builds the fourteen EFX pedals by registering their knobs, each with a display name, a key, a
 * formatter, a payload byte and a CC. The byte is the CC plus 3 throughout, for example 20 and 17.
 * Models share a small range of bytes, 20 to 24, but assign them differently, so byte 20 is a
 * level in one pedal and a gain in another. Knobs that work as a level, gain or tone also carry a
 * group label and a controller handle; knobs that select a mode carry neither.
 */
#include "bluetooth/devices/effects/plug_pro/EFX.h"

namespace plug_pro {

DistortionPlus::DistortionPlus() : EFXPro("Distortion+") {
    // Output counts as the level and Sensitivity as the gain, so both answer to the same handles
    // as the plainly named knobs of other pedals.
    addParameter("Output", "output", ValueFormatters::percentageMPPro(), 20, 17, 75, false, "Level",
                 ControllerHandleId::efxLevel);
    addParameter("Sensitivity", "sensitivity", ValueFormatters::percentageMPPro(), 21, 18, 80,
                 false, "Gain/Drive", ControllerHandleId::efxGain);
}

RCBoost::RCBoost() : EFXPro("RC Boost") {
    // Volume is listed first but lies on byte 21, after Gain on byte 20. Display order and wire
    // order are independent, so the numbers must not be renumbered to follow the calls.
    addParameter("Volume", "volume", ValueFormatters::percentageMPPro(), 21, 18, 40, false, "Level",
                 ControllerHandleId::efxLevel);
    addParameter("Gain", "gain", ValueFormatters::percentageMPPro(), 20, 17, 35, false,
                 "Gain/Drive", ControllerHandleId::efxGain);
    addParameter("Bass", "bass", ValueFormatters::percentageMPPro(), 22, 19, 35, false, "Bass",
                 ControllerHandleId::efxBass);
    addParameter("Treble", "treble", ValueFormatters::percentageMPPro(), 23, 20, 70, false,
                 "Tone/Treble", ControllerHandleId::efxTone);
}

ACBoost::ACBoost() : EFXPro("AC Boost") {
    // Uses the same bytes, CCs and handles as RC Boost; only the values given after the CC differ,
    // for Gain and Treble.
    addParameter("Volume", "volume", ValueFormatters::percentageMPPro(), 21, 18, 40, false, "Level",
                 ControllerHandleId::efxLevel);
    addParameter("Gain", "gain", ValueFormatters::percentageMPPro(), 20, 17, 60, false,
                 "Gain/Drive", ControllerHandleId::efxGain);
    addParameter("Bass", "bass", ValueFormatters::percentageMPPro(), 22, 19, 35, false, "Bass",
                 ControllerHandleId::efxBass);
    addParameter("Treble", "treble", ValueFormatters::percentageMPPro(), 23, 20, 50, false,
                 "Tone/Treble", ControllerHandleId::efxTone);
}

DistOne::DistOne() : EFXPro("Dist One") {
    // Level, drive and tone lie on bytes 20, 22 and 21. Blues Drive and Crunch use this same
    // arrangement.
    addParameter("Level", "level", ValueFormatters::percentageMPPro(), 20, 17, 50, false, "Level",
                 ControllerHandleId::efxLevel);
    addParameter("Drive", "drive", ValueFormatters::percentageMPPro(), 22, 19, 40, false,
                 "Gain/Drive", ControllerHandleId::efxGain);
    addParameter("Tone", "tone", ValueFormatters::percentageMPPro(), 21, 18, 55, false,
                 "Tone/Treble", ControllerHandleId::efxTone);
}

TSDrive::TSDrive() : EFXPro("T Screamer") {
    // Level and drive swap ends compared with Dist One: level is on byte 22 and drive on 20, with
    // tone still on 21.
    addParameter("Level", "level", ValueFormatters::percentageMPPro(), 22, 19, 55, false, "Level",
                 ControllerHandleId::efxLevel);
    addParameter("Drive", "drive", ValueFormatters::percentageMPPro(), 20, 17, 60, false,
                 "Gain/Drive", ControllerHandleId::efxGain);
    addParameter("Tone", "tone", ValueFormatters::percentageMPPro(), 21, 18, 60, false,
                 "Tone/Treble", ControllerHandleId::efxTone);
}

BluesDrive::BluesDrive() : EFXPro("Blues Drive") {
    addParameter("Level", "level", ValueFormatters::percentageMPPro(), 20, 17, 40, false, "Level",
                 ControllerHandleId::efxLevel);
    // The gain lies on CC 19, where T Screamer has its level, so a CC sent for the wrong model
    // would move a different knob.
    addParameter("Gain", "gain", ValueFormatters::percentageMPPro(), 22, 19, 65, false,
                 "Gain/Drive", ControllerHandleId::efxGain);
    addParameter("Tone", "tone", ValueFormatters::percentageMPPro(), 21, 18, 50, false,
                 "Tone/Treble", ControllerHandleId::efxTone);
}

MorningDrive::MorningDrive() : EFXPro("Morning Drive") {
    // Here the bytes do follow the display order, 20, 21 and 22, which puts tone on 22 instead of
    // 21.
    addParameter("Volume", "volume", ValueFormatters::percentageMPPro(), 20, 17, 50, false, "Level",
                 ControllerHandleId::efxLevel);
    addParameter("Drive", "drive", ValueFormatters::percentageMPPro(), 21, 18, 70, false,
                 "Gain/Drive", ControllerHandleId::efxGain);
    addParameter("Tone", "tone", ValueFormatters::percentageMPPro(), 22, 19, 65, false,
                 "Tone/Treble", ControllerHandleId::efxTone);
}

EatDist::EatDist() : EFXPro("Eat Dist") {
    addParameter("Volume", "volume", ValueFormatters::percentageMPPro(), 22, 19, 60, false, "Level",
                 ControllerHandleId::efxLevel);
    addParameter("Distortion", "distortion", ValueFormatters::percentageMPPro(), 20, 17, 65, false,
                 "Gain/Drive", ControllerHandleId::efxGain);
    // Filter takes the tone handle, and the bytes match those of T Screamer.
    addParameter("Filter", "filter", ValueFormatters::percentageMPPro(), 21, 18, 70, false,
                 "Tone/Treble", ControllerHandleId::efxTone);
}

RedDirt::RedDirt() : EFXPro("Red Dirt") {
    // Shares its byte and CC layout with T Screamer and Eat Dist.
    addParameter("Level", "level", ValueFormatters::percentageMPPro(), 22, 19, 50, false, "Level",
                 ControllerHandleId::efxLevel);
    addParameter("Drive", "drive", ValueFormatters::percentageMPPro(), 20, 17, 65, false,
                 "Gain/Drive", ControllerHandleId::efxGain);
    addParameter("Tone", "tone", ValueFormatters::percentageMPPro(), 21, 18, 50, false,
                 "Tone/Treble", ControllerHandleId::efxTone);
}

Crunch::Crunch() : EFXPro("Crunch") {
    // Shares its layout with Dist One, so level is on CC 17, gain on CC 19 and tone on CC 18.
    addParameter("Volume", "volume", ValueFormatters::percentageMPPro(), 20, 17, 25, false, "Level",
                 ControllerHandleId::efxLevel);
    addParameter("Gain", "gain", ValueFormatters::percentageMPPro(), 22, 19, 45, false,
                 "Gain/Drive", ControllerHandleId::efxGain);
    addParameter("Tone", "tone", ValueFormatters::percentageMPPro(), 21, 18, 50, false,
                 "Tone/Treble", ControllerHandleId::efxTone);
}

MuffFuzz::MuffFuzz() : EFXPro("Muff Fuzz") {
    addParameter("Volume", "volume", ValueFormatters::percentageMPPro(), 20, 17, 40, false, "Level",
                 ControllerHandleId::efxLevel);
    // Sustain sits on byte 22, where Dist One and Crunch keep their gain, but it uses the depth
    // handle. A controller bound to the gain handle therefore has no knob in this pedal.
    addParameter("Sustain", "sustain", ValueFormatters::percentageMPPro(), 22, 19, 40, false,
                 "Depth/Sustain", ControllerHandleId::efxDepth);
    addParameter("Tone", "tone", ValueFormatters::percentageMPPro(), 21, 18, 50, false,
                 "Tone/Treble", ControllerHandleId::efxTone);
}

Katana::Katana() : EFXPro("Katana") {
    addParameter("Volume", "volume", ValueFormatters::percentageMPPro(), 21, 18, 45, false, "Level",
                 ControllerHandleId::efxLevel);
    // Boost is shown through a mode formatter instead of a percentage and gets no group label or
    // handle, so the only handle this model registers is the one for level.
    addParameter("Boost", "boost", ValueFormatters::boostModePro(), 20, 17, 0);
}

STSinger::STSinger() : EFXPro("ST Singer") {
    // Has the layout of Morning Drive, with Filter in the place of Tone on byte 22.
    addParameter("Volume", "volume", ValueFormatters::percentageMPPro(), 20, 17, 50, false, "Level",
                 ControllerHandleId::efxLevel);
    addParameter("Gain", "gain", ValueFormatters::percentageMPPro(), 21, 18, 50, false,
                 "Gain/Drive", ControllerHandleId::efxGain);
    addParameter("Filter", "filter", ValueFormatters::percentageMPPro(), 22, 19, 40, false,
                 "Tone/Treble", ControllerHandleId::efxTone);
}

TouchWahPro::TouchWahPro() : EFXPro("Touch Wah") {
    // Type selects a mode, so like the direction switch below it has no handle. It shares its
    // formatter with the Lite MkII by name, while the direction switch has a Pro one.
    addParameter("Type", "type", ValueFormatters::touchWahFormatterLiteMk2(), 20, 17, 1);
    addParameter("Wow", "wow", ValueFormatters::percentageMPPro(), 21, 18, 35, false, "Gain/Drive",
                 ControllerHandleId::efxGain);
    // Sense is the one EFX knob here that uses the rate handle.
    addParameter("Sense", "sense", ValueFormatters::percentageMPPro(), 22, 19, 90, false, "Rate",
                 ControllerHandleId::efxRate);
    // Level is on byte 24 and CC 21, the highest in this slot, and is registered before the
    // direction switch on byte 23. Swapping these two calls would change the display order only.
    addParameter("Level", "level", ValueFormatters::percentageMPPro(), 24, 21, 100, false, "Level",
                 ControllerHandleId::efxLevel);
    addParameter("Up/Down Switch", "direction", ValueFormatters::touchWahDirectionFormatterPro(),
                 23, 20, 0);
}

}  // namespace plug_pro
