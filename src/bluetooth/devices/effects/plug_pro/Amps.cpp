/*
 * Gives each amplifier model its display name, its set of knobs and their default values. A
 * constructor passes the name to PlugProAmplifier, in some cases with a flag and a category, and
 * then calls addKnob once per knob the model has. Only the knob and its default are stated here,
 * so nothing in these constructors ties a model to payload bytes or CCs. Models differ mostly
 * after Treble, where Presence, Cut, Bright or nothing follows. Apart from Bright, which is always
 * given 1, the defaults lie between 26 and 100.
 */
#include "bluetooth/devices/effects/plug_pro/Amps.h"

namespace plug_pro {

// The flag and category appear where the category changes along the list: Guitar here, Bass at
// BassMate, Guitar again at Tweedy, Bass at AGL and Acoustic at OptimaAir. Moving one of these
// models, or putting another before it, means moving the arguments too.
JazzClean::JazzClean() : PlugProAmplifier("Jazz Clean", true, "Guitar") {
    addKnob(Knob::Gain, 65);
    addKnob(Knob::Master, 70);
    addKnob(Knob::Bass, 50);
    addKnob(Knob::Middle, 65);
    addKnob(Knob::Treble, 55);
    addKnob(Knob::Bright, 1);
}

// Ends at Treble, with neither Presence, Cut nor Bright; OptimaAir and Stageman have the same five
// knobs.
DeluxeRvb::DeluxeRvb() : PlugProAmplifier("Deluxe Rvb") {
    addKnob(Knob::Gain, 65);
    addKnob(Knob::Master, 80);
    addKnob(Knob::Bass, 50);
    addKnob(Knob::Middle, 70);
    addKnob(Knob::Treble, 60);
}

// Its Presence default of 100 is the highest of the models that have that knob; the others lie
// between 49 and 70.
BassMate::BassMate() : PlugProAmplifier("Bass Mate", true, "Bass") {
    addKnob(Knob::Gain, 60);
    addKnob(Knob::Master, 85);
    addKnob(Knob::Bass, 60);
    addKnob(Knob::Middle, 70);
    addKnob(Knob::Treble, 55);
    addKnob(Knob::Presence, 100);
}

// The smallest set, and the only model with Tone, which stands in place of separate Bass, Middle
// and Treble knobs. Code that handles these amplifiers cannot count on finding those three.
Tweedy::Tweedy() : PlugProAmplifier("Tweedy", true, "Guitar") {
    addKnob(Knob::Gain, 78);
    addKnob(Knob::Master, 80);
    // Passes the category again because BassMate, just before it in the list, switched to Bass.
    addKnob(Knob::Tone, 68);
}

TwinRvb::TwinRvb() : PlugProAmplifier("Twin Reverb") {
    addKnob(Knob::Gain, 50);
    addKnob(Knob::Master, 50);
    addKnob(Knob::Bass, 50);
    addKnob(Knob::Middle, 50);
    addKnob(Knob::Treble, 50);
    addKnob(Knob::Bright, 1);
}

HiWire::HiWire() : PlugProAmplifier("Hiwire") {
    addKnob(Knob::Gain, 50);
    addKnob(Knob::Master, 76);
    addKnob(Knob::Bass, 75);
    addKnob(Knob::Middle, 62);
    addKnob(Knob::Treble, 50);
    addKnob(Knob::Presence, 54);
}

CaliCrunch::CaliCrunch() : PlugProAmplifier("Cali Crunch") {
    addKnob(Knob::Gain, 60);
    addKnob(Knob::Master, 92);
    addKnob(Knob::Bass, 42);
    addKnob(Knob::Middle, 59);
    addKnob(Knob::Treble, 66);
    addKnob(Knob::Presence, 49);
}

// Has no Middle knob, and Cut takes the place of Presence. ClassA30 and MatchD30 share this
// layout, so a Middle value from another model has no knob to go to on these three.
ClassA15::ClassA15() : PlugProAmplifier("Class A15") {
    addKnob(Knob::Gain, 50);
    addKnob(Knob::Master, 50);
    addKnob(Knob::Bass, 50);
    addKnob(Knob::Treble, 50);
    addKnob(Knob::Cut, 50);
}

ClassA30::ClassA30() : PlugProAmplifier("Class A30") {
    addKnob(Knob::Gain, 50);
    addKnob(Knob::Master, 80);
    addKnob(Knob::Bass, 60);
    addKnob(Knob::Treble, 60);
    addKnob(Knob::Cut, 40);
}

Plexi100::Plexi100() : PlugProAmplifier("Plexi 100") {
    addKnob(Knob::Gain, 71);
    addKnob(Knob::Master, 66);
    addKnob(Knob::Bass, 60);
    addKnob(Knob::Middle, 62);
    addKnob(Knob::Treble, 53);
    addKnob(Knob::Presence, 67);
}

// Differs from Plexi100 only in Gain, 26 against 71, and Master, 53 against 66; the tone knobs and
// Presence start the same.
Plexi45::Plexi45() : PlugProAmplifier("Plexi 45") {
    addKnob(Knob::Gain, 26);
    addKnob(Knob::Master, 53);
    addKnob(Knob::Bass, 60);
    addKnob(Knob::Middle, 62);
    addKnob(Knob::Treble, 53);
    addKnob(Knob::Presence, 67);
}

Brit800::Brit800() : PlugProAmplifier("Brit 800") {
    addKnob(Knob::Gain, 44);
    addKnob(Knob::Master, 81);
    addKnob(Knob::Bass, 35);
    addKnob(Knob::Middle, 71);
    addKnob(Knob::Treble, 52);
    addKnob(Knob::Presence, 58);
}

// Starts with the same six values as Brit800 and Slo100. They are written out in each constructor,
// so changing one model leaves the other two as they are.
Pl1987x50::Pl1987x50() : PlugProAmplifier("1987x50") {
    addKnob(Knob::Gain, 44);
    addKnob(Knob::Master, 81);
    addKnob(Knob::Bass, 35);
    addKnob(Knob::Middle, 71);
    addKnob(Knob::Treble, 52);
    addKnob(Knob::Presence, 58);
}

Slo100::Slo100() : PlugProAmplifier("Slo 100") {
    addKnob(Knob::Gain, 44);
    addKnob(Knob::Master, 81);
    addKnob(Knob::Bass, 35);
    addKnob(Knob::Middle, 71);
    addKnob(Knob::Treble, 52);
    addKnob(Knob::Presence, 58);
}

FiremanHBE::FiremanHBE() : PlugProAmplifier("Fireman HBE") {
    addKnob(Knob::Gain, 70);
    addKnob(Knob::Master, 77);
    addKnob(Knob::Bass, 55);
    addKnob(Knob::Middle, 65);
    addKnob(Knob::Treble, 60);
    addKnob(Knob::Presence, 70);
}

DualRect::DualRect() : PlugProAmplifier("Dual Rect") {
    addKnob(Knob::Gain, 60);
    addKnob(Knob::Master, 70);
    addKnob(Knob::Bass, 55);
    addKnob(Knob::Middle, 65);
    addKnob(Knob::Treble, 50);
    addKnob(Knob::Presence, 65);
}

DIEVH4::DIEVH4() : PlugProAmplifier("DIE VH4") {
    addKnob(Knob::Gain, 68);
    addKnob(Knob::Master, 72);
    addKnob(Knob::Bass, 41);
    addKnob(Knob::Middle, 64);
    addKnob(Knob::Treble, 55);
    addKnob(Knob::Presence, 51);
}

// Same knobs and defaults as TwinRvb: 50 throughout and Bright at 1.
VibroKing::VibroKing() : PlugProAmplifier("Vibro King") {
    addKnob(Knob::Gain, 50);
    addKnob(Knob::Master, 50);
    addKnob(Knob::Bass, 50);
    addKnob(Knob::Middle, 50);
    addKnob(Knob::Treble, 50);
    addKnob(Knob::Bright, 1);
}

// Combines Middle with Cut, as MrZ38 does; the other models with Cut leave Middle out.
Budda::Budda() : PlugProAmplifier("Budda") {
    addKnob(Knob::Gain, 50);
    addKnob(Knob::Master, 50);
    addKnob(Knob::Bass, 50);
    addKnob(Knob::Middle, 50);
    addKnob(Knob::Treble, 50);
    addKnob(Knob::Cut, 50);
}

// Carries the numbers of Brit800, but its last value, 58, belongs to Cut instead of Presence.
MrZ38::MrZ38() : PlugProAmplifier("Mr. Z38") {
    addKnob(Knob::Gain, 44);
    addKnob(Knob::Master, 81);
    addKnob(Knob::Bass, 35);
    addKnob(Knob::Middle, 71);
    addKnob(Knob::Treble, 52);
    addKnob(Knob::Cut, 58);
}

// Repeats the knobs and defaults of JazzClean, without the flag and category.
SuperRvb::SuperRvb() : PlugProAmplifier("Super Rvb") {
    addKnob(Knob::Gain, 65);
    addKnob(Knob::Master, 70);
    addKnob(Knob::Bass, 50);
    addKnob(Knob::Middle, 65);
    addKnob(Knob::Treble, 55);
    addKnob(Knob::Bright, 1);
}

BritBlues::BritBlues() : PlugProAmplifier("Brit Blues") {
    addKnob(Knob::Gain, 50);
    addKnob(Knob::Master, 50);
    addKnob(Knob::Bass, 50);
    addKnob(Knob::Middle, 50);
    addKnob(Knob::Treble, 50);
    addKnob(Knob::Presence, 50);
}

MatchD30::MatchD30() : PlugProAmplifier("Match D30") {
    addKnob(Knob::Gain, 50);
    addKnob(Knob::Master, 50);
    addKnob(Knob::Bass, 50);
    addKnob(Knob::Treble, 50);
    addKnob(Knob::Cut, 50);
}

Brit2000::Brit2000() : PlugProAmplifier("Brit 2000") {
    addKnob(Knob::Gain, 50);
    addKnob(Knob::Master, 50);
    addKnob(Knob::Bass, 50);
    addKnob(Knob::Middle, 50);
    addKnob(Knob::Treble, 50);
    addKnob(Knob::Presence, 50);
}

UberHiGain::UberHiGain() : PlugProAmplifier("Uber HiGain") {
    addKnob(Knob::Gain, 50);
    addKnob(Knob::Master, 50);
    addKnob(Knob::Bass, 50);
    addKnob(Knob::Middle, 50);
    addKnob(Knob::Treble, 50);
    addKnob(Knob::Presence, 50);
}

// Only this model and MLD have MidFreq, added between Bass and Middle. Both set it to 63 and
// Middle to 50, so they differ in Gain, Master, Bass and Treble alone.
AGL::AGL() : PlugProAmplifier("AGL", true, "Bass") {
    addKnob(Knob::Gain, 61);
    addKnob(Knob::Master, 89);
    addKnob(Knob::Bass, 72);
    addKnob(Knob::MidFreq, 63);
    addKnob(Knob::Middle, 50);
    addKnob(Knob::Treble, 63);
}

MLD::MLD() : PlugProAmplifier("MLD") {
    addKnob(Knob::Gain, 70);
    addKnob(Knob::Master, 91);
    addKnob(Knob::Bass, 59);
    addKnob(Knob::MidFreq, 63);
    addKnob(Knob::Middle, 50);
    addKnob(Knob::Treble, 61);
}

// Master starts at 100, the highest Master default among these models.
OptimaAir::OptimaAir() : PlugProAmplifier("Optima Air", true, "Acoustic") {
    addKnob(Knob::Gain, 72);
    addKnob(Knob::Master, 100);
    addKnob(Knob::Bass, 50);
    addKnob(Knob::Middle, 50);
    addKnob(Knob::Treble, 50);
}

Stageman::Stageman() : PlugProAmplifier("Stageman") {
    addKnob(Knob::Gain, 60);
    addKnob(Knob::Master, 90);
    addKnob(Knob::Bass, 50);
    addKnob(Knob::Middle, 50);
    addKnob(Knob::Treble, 50);
}

}  // namespace plug_pro
