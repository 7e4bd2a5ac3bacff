/*
 * Turns a knob kind into one amplifier parameter: the caller picks the kind and the default, and
 * the switch supplies the name, key, formatter, payload byte, CC, controller label and hotkey
 * handle. Gain to Treble each have a byte of their own, while the kinds after them share one, so
 * models can put a different control there.
 */
#include "bluetooth/devices/effects/plug_pro/PlugProAmplifier.h"

namespace plug_pro {

// Each CC here is its payload byte minus 4, for example Gain 27 and 23, or Bright 32 and 28. A
// model that added two kinds from the byte 32 group would have two parameters on one byte and one
// CC.
void PlugProAmplifier::addKnob(Knob knob, double defaultValue) {
    const auto* pct = ValueFormatters::percentageMPPro();
    using H = ControllerHandleId;
    switch (knob) {
        case Knob::Gain:
            addParameter("Gain", "gain", pct, 27, 23, defaultValue, false, "Gain", H::ampGain);
            break;
        case Knob::Master:
            // The one parameter a master volume would scale; these models keep a channel
            // volume instead, so the flag never changes what they send.
            addParameter("Master", "master", pct, 28, 24, defaultValue, true, "Master Level",
                         H::ampVolume);
            break;
        case Knob::Bass:
            addParameter("Bass", "bass", pct, 29, 25, defaultValue, false, "Bass", H::ampBass);
            break;
        case Knob::Middle:
            addParameter("Middle", "mid", pct, 30, 26, defaultValue, false, "Middle", H::ampMiddle);
            break;
        case Knob::Treble:
            addParameter("Treble", "treble", pct, 31, 27, defaultValue, false, "Treble",
                         H::ampTreble);
            break;
        case Knob::Presence:
            addParameter("Presence", "presence", pct, 32, 28, defaultValue, false, "Presence/Tone",
                         H::ampTone);
            break;
        case Knob::Cut:
            addParameter("Cut", "cut", pct, 32, 28, defaultValue, false, "Presence/Tone",
                         H::ampTone);
            break;
        case Knob::Tone:
            addParameter("Tone", "tone", pct, 32, 28, defaultValue, false, "Presence/Tone",
                         H::ampTone);
            break;
        case Knob::MidFreq:
            addParameter("Mid Freq", "mid_freq", pct, 32, 28, defaultValue, false, "Presence/Tone",
                         H::ampTone);
            break;
        case Knob::Bright:
            addParameter("Bright", "bright", ValueFormatters::brightModePro(), 32, 28, defaultValue,
                         false, "Presence/Tone", H::ampTone);
            break;
    }
}

}  // namespace plug_pro
