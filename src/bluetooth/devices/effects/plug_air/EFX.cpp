/*
 * Builds the effects of the EFX slot for both generations. A constructor names a knob place and a
 * hotkey; addKnob turns the place into a payload byte and CC through placeOf, and the hotkey into
 * a label through labelOf, then registers the parameter. Place and hotkey are independent, so one
 * hotkey can drive knobs of similar meaning on different places: efxLevel is on the first place in
 * TSDrive and on the third in RedDirt.
 */
#include "bluetooth/devices/effects/plug_air/EFX.h"

#include "bluetooth/devices/effects/plug_air/EFXv2.h"

namespace plug_air {

namespace {

using H = ControllerHandleId;

// Where a knob lives: its byte in the payload and the CC that goes with it.
struct Place {
    int payloadIndex;
    int midiCC;
};

// The argument is the numeric value of EFX::Knob, so the rows must stay in the order First,
// Second, Third. There is no range check: only 0 to 2 are valid. Knob::Second is 1 and gives byte
// 6 with CC 17.
Place placeOf(int knob) {
    static const Place places[] = {{5, 21}, {6, 17}, {7, 10}};
    return places[knob];
}

// The label describes the hotkey, not the knob on screen, so one text has to cover several
// effects. Ids outside the EFX knobs listed here give an empty label.
const char* labelOf(ControllerHandleId id) {
    switch (id) {
        case H::efxLevel:
            return "Level";
        case H::efxGain:
            return "Gain/Drive";
        case H::efxTone:
            return "Tone/Treble";
        case H::efxRate:
            return "Rate";
        case H::efxDepth:
            return "Depth/Sustain";
        case H::efxBass:
            return "Bass";
        default:
            return "";
    }
}

}  // namespace

// The place decides byte and CC, the handle decides the label. Wow in TouchWah, on Second with
// efxLevel, becomes byte 6, CC 17 and the label Level.
void EFX::addKnob(const char* name, const char* key, Knob knob, double defaultValue,
                  ControllerHandleId handle) {
    const Place p = placeOf(int(knob));
    addParameter(name, key, ValueFormatters::percentage(), p.payloadIndex, p.midiCC, defaultValue,
                 false, labelOf(handle), handle);
}

void EFX::addSwitch(const char* name, const char* key, Knob knob, const ValueFormatter* formatter,
                    double defaultValue) {
    const Place p = placeOf(int(knob));
    // The arguments after the default are left out, so no label or hotkey is given, and the
    // caller's formatter replaces the percentage one.
    addParameter(name, key, formatter, p.payloadIndex, p.midiCC, defaultValue);
}

TouchWah::TouchWah() : EFX("Touch Wah") {
    addSwitch("Type", "type", Knob::First, ValueFormatters::touchWahFormatter(), 1);
    addKnob("Wow", "wow", Knob::Second, 60, H::efxLevel);
    addKnob("Sense", "sense", Knob::Third, 27, H::efxRate);
}

UniVibe::UniVibe() : EFX("Uni Vibe") {
    addKnob("Rate", "rate", Knob::First, 73, H::efxRate);
    addKnob("Depth", "depth", Knob::Second, 83, H::efxDepth);
    // Mode fills the third place as a switch, so only Rate and Depth have hotkeys here.
    addSwitch("Mode", "mode", Knob::Third, ValueFormatters::vibeMode(), 0);
}

// The third place stays unused: no parameter is registered for byte 7.
TremoloEFX::TremoloEFX() : EFX("Tremolo") {
    addKnob("Rate", "rate", Knob::First, 58, H::efxRate);
    addKnob("Depth", "depth", Knob::Second, 73, H::efxDepth);
}

PhaserEFX::PhaserEFX() : EFX("Phaser") {
    addKnob("Rate", "rate", Knob::First, 78, H::efxRate);
    addKnob("Depth", "depth", Knob::Second, 54, H::efxDepth);
    // Feedback borrows the efxGain hotkey and therefore carries the label Gain/Drive.
    addKnob("Feedback", "feedback", Knob::Third, 65, H::efxGain);
}

Boost::Boost() : EFX("Boost") {
    addKnob("Gain", "gain", Knob::First, 41, H::efxGain);
    addKnob("Level", "level", Knob::Second, 78, H::efxLevel);
}

TSDrive::TSDrive() : EFX("T Screamer") {
    addKnob("Level", "level", Knob::First, 41, H::efxLevel);
    addKnob("Tone", "tone", Knob::Second, 67, H::efxTone);
    addKnob("Drive", "drive", Knob::Third, 50, H::efxGain);
}

// Uses the same places, defaults and hotkeys as TSDrive; only the name passed to the base differs.
BassTS::BassTS() : EFX("Bass TS") {
    addKnob("Level", "level", Knob::First, 41, H::efxLevel);
    addKnob("Tone", "tone", Knob::Second, 67, H::efxTone);
    addKnob("Drive", "drive", Knob::Third, 50, H::efxGain);
}

ThreeBandEQ::ThreeBandEQ() : EFX("3 Band EQ") {
    addKnob("Bass", "bass", Knob::First, 50, H::efxBass);
    // Middle has no hotkey id of its own and uses efxLevel, so its label is Level. Treble likewise
    // shares efxTone.
    addKnob("Middle", "mid", Knob::Second, 50, H::efxLevel);
    addKnob("Treble", "treble", Knob::Third, 50, H::efxTone);
}

Muff::Muff() : EFX("Muff Fuzz") {
    addKnob("Level", "level", Knob::First, 40, H::efxLevel);
    addKnob("Tone", "tone", Knob::Second, 50, H::efxTone);
    // Sustain goes to efxDepth, whose label, Depth/Sustain, names both uses.
    addKnob("Sustain", "sustain", Knob::Third, 40, H::efxDepth);
}

Crunch::Crunch() : EFX("Crunch") {
    addKnob("Level", "level", Knob::First, 20, H::efxLevel);
    addKnob("Tone", "tone", Knob::Second, 80, H::efxTone);
    addKnob("Gain", "gain", Knob::Third, 50, H::efxGain);
}

RedDist::RedDist() : EFX("Red Dist") {
    addKnob("Level", "level", Knob::First, 45, H::efxLevel);
    addKnob("Tone", "tone", Knob::Second, 55, H::efxTone);
    addKnob("Drive", "drive", Knob::Third, 85, H::efxGain);
}

MorningDrive::MorningDrive() : EFX("Morning Drive") {
    addKnob("Level", "level", Knob::First, 50, H::efxLevel);
    addKnob("Tone", "tone", Knob::Second, 50, H::efxTone);
    addKnob("Drive", "drive", Knob::Third, 50, H::efxGain);
}

DistOne::DistOne() : EFX("Dist One") {
    addKnob("Level", "level", Knob::First, 50, H::efxLevel);
    addKnob("Tone", "tone", Knob::Second, 40, H::efxTone);
    addKnob("Drive", "drive", Knob::Third, 55, H::efxGain);
}

PH100EFX::PH100EFX() : EFX("PH 100") {
    // Shown as Intensity but keyed depth, with the efxLevel hotkey. It is on the first place and
    // Rate on the second, the reverse of PhaserEFX, so the same byte means different things in the
    // two effects.
    addKnob("Intensity", "depth", Knob::First, 78, H::efxLevel);
    addKnob("Rate", "rate", Knob::Second, 54, H::efxRate);
}

STSinger::STSinger() : EFX("ST Singer") {
    addKnob("Volume", "level", Knob::First, 35, H::efxLevel);
    addKnob("Gain", "gain", Knob::Second, 78, H::efxGain);
    // Filter uses the tone hotkey, so its label is Tone/Treble.
    addKnob("Filter", "filter", Knob::Third, 65, H::efxTone);
}

Katana::Katana() : EFX("Katana") {
    // Boost is a switch stored under the key gain, with boostMode as formatter and a default of
    // 100. It has no hotkey, which leaves Volume as the only knob with one.
    addSwitch("Boost", "gain", Knob::First, ValueFormatters::boostMode(), 100);
    addKnob("Volume", "level", Knob::Second, 78, H::efxLevel);
}

// Drive comes first and Level last, the opposite of RedDist, so efxGain reaches byte 5 here and
// byte 7 there.
RedDirt::RedDirt() : EFX("Red Dirt") {
    addKnob("Drive", "drive", Knob::First, 80, H::efxGain);
    addKnob("Tone", "tone", Knob::Second, 30, H::efxTone);
    addKnob("Level", "level", Knob::Third, 40, H::efxLevel);
}

// The knob list starts with the second place: Sustain is shown first.
RoseComp::RoseComp() : EFX("Rose Comp") {
    // Sustain still goes to byte 6 and CC 17, and Level to byte 5 and CC 21, since the place sets
    // them and not the call order.
    addKnob("Sustain", "sustain", Knob::Second, 55, H::efxDepth);
    addKnob("Level", "level", Knob::First, 45, H::efxLevel);
}

}  // namespace plug_air
