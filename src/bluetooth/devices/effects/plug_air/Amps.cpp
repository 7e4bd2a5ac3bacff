/*
 * Builds the knob sets of the first-generation amplifiers. Each constructor hands its name to
 * PlugAirAmplifier, with a separator flag and a category where a new group starts, then adds its
 * knobs one by one in the order of the knob list. The Knob value picks the place a knob occupies,
 * and the shown name can vary while the place stays: Knob::Presence carries Tone on some amps and
 * Mid Freq on others.
 */
#include "bluetooth/devices/effects/plug_air/Amps.h"

namespace plug_air {

// Opens the Clean group, which runs until Plexi starts the next one. Bass, Middle and Treble have
// no knob here, so code that walks the amps can't expect those places to be filled.
TwinVerb::TwinVerb() : PlugAirAmplifier("Twin Verb", true, "Clean") {
    addKnob("Gain", "gain", Knob::Gain, 78);
    addKnob("Level", "level", Knob::Level, 80);
    addKnob("Tone", "tone", Knob::Presence, 68);
}

JZ120::JZ120() : PlugAirAmplifier("JZ 120") {
    addKnob("Gain", "gain", Knob::Gain, 50);
    addKnob("Level", "level", Knob::Level, 76);
    addKnob("Bass", "bass", Knob::Bass, 75);
    addKnob("Middle", "mid", Knob::Middle, 62);
    addKnob("Treble", "treble", Knob::Treble, 50);
    addKnob("Tone", "tone", Knob::Presence, 54);
}

TweedDlx::TweedDlx() : PlugAirAmplifier("Tweed Dlx") {
    addKnob("Gain", "gain", Knob::Gain, 60);
    addKnob("Level", "level", Knob::Level, 92);
    addKnob("Bass", "bass", Knob::Bass, 42);
    addKnob("Middle", "mid", Knob::Middle, 59);
    addKnob("Treble", "treble", Knob::Treble, 66);
    addKnob("Tone", "tone", Knob::Presence, 49);
}

// Opens the Overdrive group with the same three places as TwinVerb: Gain, Level and Presence.
Plexi::Plexi() : PlugAirAmplifier("Plexi", true, "Overdrive") {
    addKnob("Gain", "gain", Knob::Gain, 26);
    addKnob("Level", "level", Knob::Level, 53);
    addKnob("Tone", "tone", Knob::Presence, 70);
}

TopBoost::TopBoost() : PlugAirAmplifier("Top Boost 30") {
    addKnob("Gain", "gain", Knob::Gain, 44);
    addKnob("Level", "level", Knob::Level, 81);
    addKnob("Bass", "bass", Knob::Bass, 35);
    // The key is mdl here, while other amps use mid or middle, so a lookup by key can't count on
    // one spelling.
    addKnob("Middle", "mdl", Knob::Middle, 71);
    addKnob("Treble", "treble", Knob::Treble, 52);
    addKnob("Tone (Presence)", "tone", Knob::Presence, 58);
}

Lead100::Lead100() : PlugAirAmplifier("Lead 100") {
    addKnob("Gain", "gain", Knob::Gain, 71);
    addKnob("Level", "level", Knob::Level, 66);
    addKnob("Bass", "bass", Knob::Bass, 60);
    addKnob("Middle", "middle", Knob::Middle, 62);
    addKnob("Treble", "treble", Knob::Treble, 53);
    addKnob("Tone (Presence)", "tone", Knob::Presence, 67);
}

// Opens the Distortion group. It has three knobs, while FiremanHBE, at the same position in the
// second generation, has six.
Fireman::Fireman() : PlugAirAmplifier("Fireman", true, "Distortion") {
    addKnob("Gain", "gain", Knob::Gain, 54);
    addKnob("Level", "level", Knob::Level, 69);
    addKnob("Tone", "tone", Knob::Presence, 53);
}

DIEVH4::DIEVH4() : PlugAirAmplifier("DIE VH4") {
    addKnob("Gain", "gain", Knob::Gain, 68);
    addKnob("Level", "level", Knob::Level, 72);
    addKnob("Bass", "bass", Knob::Bass, 41);
    addKnob("Middle", "mid", Knob::Middle, 64);
    addKnob("Treble", "treble", Knob::Treble, 55);
    addKnob("Tone (Presence)", "tone", Knob::Presence, 51);
}

Recto::Recto() : PlugAirAmplifier("Recto") {
    addKnob("Gain", "gain", Knob::Gain, 73);
    addKnob("Level", "level", Knob::Level, 60);
    addKnob("Bass", "bass", Knob::Bass, 69);
    addKnob("Middle", "mid", Knob::Middle, 35);
    addKnob("Treble", "treble", Knob::Treble, 46);
    addKnob("Tone (Presence)", "tone", Knob::Presence, 63);
}

// Opens the Acoustic group. Neither this amp nor Stageman fills the Presence place, so both knob
// lists end at Treble.
Optima::Optima() : PlugAirAmplifier("Optima", true, "Acoustic") {
    addKnob("Gain", "gain", Knob::Gain, 72);
    addKnob("Level", "level", Knob::Level, 100);
    addKnob("Bass", "bass", Knob::Bass, 50);
    addKnob("Middle", "mid", Knob::Middle, 50);
    addKnob("Treble", "treble", Knob::Treble, 50);
}

Stageman::Stageman() : PlugAirAmplifier("Stageman") {
    addKnob("Gain", "gain", Knob::Gain, 60);
    addKnob("Level", "level", Knob::Level, 90);
    addKnob("Bass", "bass", Knob::Bass, 50);
    addKnob("Middle", "mid", Knob::Middle, 50);
    addKnob("Treble", "treble", Knob::Treble, 50);
}

MLD::MLD() : PlugAirAmplifier("MLD", true, "Bass") {
    addKnob("Gain", "gain", Knob::Gain, 70);
    addKnob("Level", "level", Knob::Level, 91);
    addKnob("Bass", "bass", Knob::Bass, 59);
    addKnob("Middle", "mid", Knob::Middle, 50);
    addKnob("Treble", "treble", Knob::Treble, 61);
    // Mid Freq takes the Presence place, which holds Tone on amps such as Recto. It is separate
    // from Middle, which keeps its own place.
    addKnob("Mid Freq", "mid_freq", Knob::Presence, 63);
}

AGL::AGL() : PlugAirAmplifier("AGL") {
    addKnob("Gain", "gain", Knob::Gain, 61);
    addKnob("Level", "level", Knob::Level, 89);
    addKnob("Bass", "bass", Knob::Bass, 72);
    addKnob("Middle", "mid", Knob::Middle, 50);
    addKnob("Treble", "treble", Knob::Treble, 63);
    addKnob("Mid Freq", "mid_freq", Knob::Presence, 63);
}

}  // namespace plug_air
