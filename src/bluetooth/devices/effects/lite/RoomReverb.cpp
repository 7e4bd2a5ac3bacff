/*
 * Builds a reverb that shares bytes 21 and 22 with the other reverbs, so a payload holds one Decay
 * and Mix pair.
 */
#include "bluetooth/devices/effects/lite/RoomReverb.h"

namespace lite {

RoomReverb::RoomReverb() : Ambience(QStringLiteral("Room")) {
    addParameter("Decay", "decay", ValueFormatters::percentage(), 21, 86, 64, false, "Decay",
                 ControllerHandleId::reverbDecay);
    addParameter("Mix", "mix", ValueFormatters::percentage(), 22, 87, 60, false, "Level/Mix",
                 ControllerHandleId::reverbMix);
}

}  // namespace lite
