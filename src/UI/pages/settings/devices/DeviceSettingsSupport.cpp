/*
 * Finds out by casts what a model's class and record offer, so a missing feature comes back as a
 * null pointer, which callers must test. connected() asks the Bluetooth handler and not the model.
 */
#include "UI/pages/settings/devices/DeviceSettingsSupport.h"

#include "bluetooth/BLEMidiHandler.h"
#include "bluetooth/devices/NuxMightyPlugPro.h"
#include "bluetooth/devices/NuxMightySpace.h"
#include "bluetooth/devices/NuxPlugProConfiguration.h"
#include "bluetooth/devices/PlugProControls.h"

namespace device_settings {
ProUsb proUsb(NuxDevice& model) {
    ProUsb usb;
    // The two casts are independent: one may succeed alone, and usb then still counts as false.
    usb.controls = dynamic_cast<PlugProControls*>(&model);
    usb.record = dynamic_cast<NuxPlugProConfiguration*>(&model.config());
    return usb;
}
NuxMightyPlugPro* plugPro(NuxDevice& model) {
    return dynamic_cast<NuxMightyPlugPro*>(&model);
}
NuxMightySpace* space(NuxDevice& model) {
    return dynamic_cast<NuxMightySpace*>(&model);
}
bool connected() {
    return BLEMidiHandler::instance().connectedDevice().has_value();
}
}  // namespace device_settings
