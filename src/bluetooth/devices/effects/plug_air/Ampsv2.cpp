/*
 * Builds the knob sets of the second-generation amplifiers: name and group go to the base class,
 * then the knobs are added in list order. A knob's place comes from its Knob value and not from
 * the order of the calls, so moving a line changes the list but not the place. Some places hold a
 * switch with its own formatter instead of a knob. Names such as DIE VH4 and AGL also occur in
 * Amps.cpp, so a name alone doesn't tell the generation.
 */
#include "bluetooth/devices/effects/plug_air/Ampsv2.h"

namespace plug_air {

JazzClean::JazzClean() : PlugAirAmplifier("Jazz Clean", true, "Clean") {
    addKnob("Gain", "gain", Knob::Gain, 65);
    addKnob("Level", "level", Knob::Level, 70);
    addKnob("Bass", "bass", Knob::Bass, 50);
    addKnob("Middle", "mid", Knob::Middle, 65);
    addKnob("Treble", "treble", Knob::Treble, 55);
    // Bright is a switch, yet it uses the key tone and the Presence place, where other amps have a
    // Tone or Presence knob. brightMode formats its value, which starts at 100.
    addSwitch("Bright", "tone", Knob::Presence, ValueFormatters::brightMode(), 100);
}

// Nothing is registered on the Presence place, so the list ends at Treble.
DeluxeRvb::DeluxeRvb() : PlugAirAmplifier("Deluxe Rvb") {
    addKnob("Gain", "gain", Knob::Gain, 65);
    addKnob("Level", "level", Knob::Level, 80);
    addKnob("Bass", "bass", Knob::Bass, 50);
    addKnob("Middle", "mid", Knob::Middle, 70);
    addKnob("Treble", "treble", Knob::Treble, 60);
}

TwinRvbV2::TwinRvbV2() : PlugAirAmplifier("Twin Rvb") {
    addKnob("Gain", "gain", Knob::Gain, 60);
    addKnob("Level", "level", Knob::Level, 85);
    addKnob("Bass", "bass", Knob::Bass, 60);
    addKnob("Middle", "middle", Knob::Middle, 70);
    addKnob("Treble", "treble", Knob::Treble, 55);
    addSwitch("Bright", "tone", Knob::Presence, ValueFormatters::brightMode(), 100);
}

ClassA30::ClassA30() : PlugAirAmplifier("Class A30", true, "Drive") {
    addKnob("Gain", "gain", Knob::Gain, 50);
    addKnob("Level", "level", Knob::Level, 80);
    addKnob("Bass", "bass", Knob::Bass, 60);
    // Cut fills the Presence place but is listed between Bass and Treble, where other amps show
    // Middle. Nothing is registered on Knob::Middle here, unlike in TopBoost, the first-generation
    // counterpart.
    addKnob("Cut", "cut", Knob::Presence, 40);
    addKnob("Treble", "treble", Knob::Treble, 60);
}

Brit800::Brit800() : PlugAirAmplifier("Brit 800") {
    addKnob("Gain", "gain", Knob::Gain, 44);
    addKnob("Level", "level", Knob::Level, 81);
    addKnob("Bass", "bass", Knob::Bass, 35);
    addKnob("Middle", "middle", Knob::Middle, 71);
    addKnob("Treble", "treble", Knob::Treble, 52);
    addKnob("Presence", "tone", Knob::Presence, 58);
}

// Has the same places and defaults as Brit800; the knobs differ only in the key of Middle, mid
// here and middle there.
Plexi1987x50::Plexi1987x50() : PlugAirAmplifier("1987x50") {
    addKnob("Gain", "gain", Knob::Gain, 44);
    addKnob("Level", "level", Knob::Level, 81);
    addKnob("Bass", "bass", Knob::Bass, 35);
    addKnob("Middle", "mid", Knob::Middle, 71);
    addKnob("Treble", "treble", Knob::Treble, 52);
    addKnob("Presence", "tone", Knob::Presence, 58);
}

FiremanHBE::FiremanHBE() : PlugAirAmplifier("Fireman HBE") {
    addKnob("Gain", "gain", Knob::Gain, 70);
    addKnob("Level", "level", Knob::Level, 77);
    addKnob("Bass", "bass", Knob::Bass, 55);
    addKnob("Middle", "mid", Knob::Middle, 65);
    addKnob("Treble", "treble", Knob::Treble, 60);
    addKnob("Presence", "tone", Knob::Presence, 70);
}

DualRect::DualRect() : PlugAirAmplifier("Dual Rect") {
    addKnob("Gain", "gain", Knob::Gain, 60);
    addKnob("Level", "level", Knob::Level, 70);
    addKnob("Bass", "bass", Knob::Bass, 55);
    addKnob("Middle", "mid", Knob::Middle, 65);
    addKnob("Treble", "treble", Knob::Treble, 50);
    addKnob("Presence", "tone", Knob::Presence, 65);
}

DIEVH4v2::DIEVH4v2() : PlugAirAmplifier("DIE VH4") {
    addKnob("Gain", "gain", Knob::Gain, 65);
    addKnob("Level", "level", Knob::Level, 80);
    addKnob("Bass", "bass", Knob::Bass, 55);
    addKnob("Middle", "mid", Knob::Middle, 60);
    addKnob("Treble", "treble", Knob::Treble, 60);
    addKnob("Presence", "tone", Knob::Presence, 65);
}

// Opens the Bass group, which comes before Acoustic in this generation and after it in the first.
AGLv2::AGLv2() : PlugAirAmplifier("AGL", true, "Bass") {
    addKnob("Gain", "gain", Knob::Gain, 61);
    addKnob("Level", "level", Knob::Level, 89);
    addKnob("Bass", "bass", Knob::Bass, 72);
    // Listed before Middle, while AGL in Amps.cpp lists it last. The place is Presence in both.
    addKnob("Mid Freq", "mid_freq", Knob::Presence, 63);
    addKnob("Middle", "mid", Knob::Middle, 50);
    addKnob("Treble", "treble", Knob::Treble, 63);
}

Starlift::Starlift() : PlugAirAmplifier("Starlift") {
    addKnob("Bass", "bass", Knob::Bass, 60);
    addKnob("Mid Freq", "mid_freq", Knob::Presence, 45);
    addKnob("Middle", "mid", Knob::Middle, 70);
    addKnob("Treble", "treble", Knob::Treble, 55);
    // Contour occupies the Gain place, so this amp has no Gain knob, and code can't take a value
    // at that place to be a gain. Its default is 0.
    addSwitch("Contour", "contour", Knob::Gain, ValueFormatters::contourMode(), 0);
    addKnob("Level", "level", Knob::Level, 80);
}

// Knobs, order and defaults are the same as in AGLv2.
MLDv2::MLDv2() : PlugAirAmplifier("MLD") {
    addKnob("Gain", "gain", Knob::Gain, 61);
    addKnob("Level", "level", Knob::Level, 89);
    addKnob("Bass", "bass", Knob::Bass, 72);
    addKnob("Mid Freq", "mid_freq", Knob::Presence, 63);
    addKnob("Middle", "mid", Knob::Middle, 50);
    addKnob("Treble", "treble", Knob::Treble, 63);
}

// Opens the Acoustic group and is its only member in this list.
Stagemanv2::Stagemanv2() : PlugAirAmplifier("Stageman", true, "Acoustic") {
    addKnob("Gain", "gain", Knob::Gain, 60);
    addKnob("Level", "level", Knob::Level, 70);
    addKnob("Bass", "bass", Knob::Bass, 60);
    addKnob("Middle", "mid", Knob::Middle, 40);
    addKnob("Treble", "treble", Knob::Treble, 45);
}

}  // namespace plug_air
