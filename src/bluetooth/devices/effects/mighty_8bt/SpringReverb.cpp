/*
 * Gives the spring reverb its two percentage knobs, setting for each the payload byte, the MIDI
 * CC, the default and the hotkey.
 */
#include "bluetooth/devices/effects/mighty_8bt/SpringReverb.h"

namespace mighty_8bt {

SpringReverb::SpringReverb() : Reverb(QStringLiteral("Spring")) {
    addParameter("Decay", "decay", ValueFormatters::percentage(), 21, 86, 32, false, "Decay",
                 ControllerHandleId::reverbDecay);
    addParameter("Mix", "mix", ValueFormatters::percentage(), 22, 87, 50, false, "Level/Mix",
                 ControllerHandleId::reverbMix);
}

}  // namespace mighty_8bt
