/*
 * Names the eight channels of this model and makes its presets as MXXBTPreset objects.
 */
#include "bluetooth/devices/NuxMighty2040BT.h"

#include "bluetooth/devices/presets/MXXBTPreset.h"

NuxMighty2040BT::NuxMighty2040BT(NuxDeviceHost* control) : NuxLiteKindDevice(control) {
    // Both lists run in channel order: index 4 is "Clean 2" in one and "Clean2" in the other.
    createChannelPresets(
        {"Clean 1", "Drive 1", "Metal 1", "Lead 1", "Clean 2", "Drive 2", "Metal 2", "Lead 2"},
        {"Clean1", "Overdrive1", "Metal1", "Lead1", "Clean2", "Overdrive2", "Metal2", "Lead2"});
}

std::unique_ptr<Preset> NuxMighty2040BT::newPreset(int channel, const QString& name) {
    return std::make_unique<MXXBTPreset>(this, channel, name);
}
