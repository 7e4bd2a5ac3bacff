#pragma once

#include "bluetooth/devices/NuxDeviceConfiguration.h"

// Vorove Dadu/Air: USB audio and the Bluetooth audio EQ preset.
class NuxMightyPlugConfiguration : public NuxDeviceConfiguration {
public:
    int usbMode = 0;
    int usbInputVolume = 50;
    int usbOutputVolume = 50;
    int btEq = 0;
};
