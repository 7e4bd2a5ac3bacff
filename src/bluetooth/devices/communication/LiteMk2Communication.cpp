#include "bluetooth/devices/communication/LiteMk2Communication.h"

#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/NuxMighty8BT2Configuration.h"
#include "bluetooth/devices/presets/MightyMk2Preset.h"

void LiteMk2Communication::performNextConnectionStep() {
    switch (connectionStep()) {
        case 0:
            resetReceptionCounters();
            send(requestPresetByIndex(0));
            break;
        case 1:
            send(requestCurrentChannel());
            break;
        case 2:
            send(requestIRName(firstUserCabinet));
            break;
        default:
            break;
    }
}

TunerData* LiteMk2Communication::tunerDataRecord() const {
    if (auto* own = dynamic_cast<NuxMighty8BT2Configuration*>(&configuration()))
        return &own->tunerData;
    return PlugProCommunication::tunerDataRecord();
}

LooperData* LiteMk2Communication::looperDataRecord() const {
    if (auto* own = dynamic_cast<NuxMighty8BT2Configuration*>(&configuration()))
        return &own->looperData;
    return PlugProCommunication::looperDataRecord();
}

void LiteMk2Communication::onChannelVolume(int value) {
    auto* preset = dynamic_cast<MightyMk2Preset*>(device().currentPreset());
    if (!preset) return;
    preset->setVolumeRaw(value);
    deviceControl().forceNotifyListeners();
}
