/*
 * Packs a parameter edit into a do and an undo action for the change stack. add() notifies the
 * listeners at once, while the steps of a gesture stay silent until commit() closes them and
 * notifies once.
 */
#include "UI/pages/presetEditor/ParameterChanges.h"

#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/presets/ChangeStack.h"
#include "bluetooth/devices/presets/Preset.h"

namespace parameter_changes {

namespace {

PresetChange makeChange(NuxDevice& device, Parameter* parameter, double newValue, double oldValue) {
    NuxDevice* model = &device;
    Preset* preset = device.currentPreset();
    const int slot = device.selectedSlot();
    // Preset and slot are captured when the edit is made, so a later undo reaches that preset even
    // if another has become current.
    const auto apply = [model, preset, parameter, slot](double value) {
        if (model->selectedSlot() != slot) model->setSelectedSlot(slot);
        preset->setParameterValue(parameter, value, true);
    };
    return {[apply, newValue] { apply(newValue); }, [apply, oldValue] { apply(oldValue); }};
}

}  // namespace

void add(NuxDevice& device, Parameter* parameter, double newValue, double oldValue) {
    if (!device.currentPreset()) return;
    NuxDeviceControl& control = NuxDeviceControl::instance();
    control.changes().add(makeChange(device, parameter, newValue, oldValue));
    control.forceNotifyListeners();
}

void addGestureStep(NuxDevice& device, Parameter* parameter, double newValue, double oldValue,
                    const void* gesture) {
    // Without a current preset the actions would hold a null pointer.
    if (!device.currentPreset()) return;
    // The gesture pointer serves only as the key for merging steps.
    NuxDeviceControl::instance().changes().addMerging(
        makeChange(device, parameter, newValue, oldValue), gesture);
}

void commit() {
    NuxDeviceControl& control = NuxDeviceControl::instance();
    control.changes().commit();
    control.forceNotifyListeners();
}

}  // namespace parameter_changes
