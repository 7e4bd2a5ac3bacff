/*
 * Names the three channels of this model and makes its presets as M8BTPreset objects.
 */
#include "bluetooth/devices/NuxMighty8BT.h"

#include "bluetooth/devices/presets/M8BTPreset.h"

NuxMighty8BT::NuxMighty8BT(NuxDeviceHost* control) : NuxLiteKindDevice(control) {
    // Position is the channel number, so "Dist" and "Distortion" both belong to channel 2.
    createChannelPresets({"Clean", "Drive", "Dist"}, {"Clean", "Overdrive", "Distortion"});
}

std::unique_ptr<Preset> NuxMighty8BT::newPreset(int channel, const QString& name) {
    return std::make_unique<M8BTPreset>(this, channel, name);
}
