/*
 * Registers the room's decay and mix, starting at 64 and 60.
 */
#include "bluetooth/devices/effects/mighty_8bt/RoomReverb.h"

namespace mighty_8bt {

RoomReverb::RoomReverb() : Reverb(QStringLiteral("Room")) {
    // The room uses the hall's and plate's positions, so only defaults differ.
    addParameter("Decay", "decay", ValueFormatters::percentage(), 21, 86, 64, false, "Decay",
                 ControllerHandleId::reverbDecay);
    addParameter("Mix", "mix", ValueFormatters::percentage(), 22, 87, 60, false, "Level/Mix",
                 ControllerHandleId::reverbMix);
}

}  // namespace mighty_8bt
