#pragma once

#include "bluetooth/devices/NuxDeviceConfiguration.h"
#include "bluetooth/devices/effects/plug_pro/EQ.h"
#include "bluetooth/devices/features/LooperData.h"
#include "bluetooth/devices/features/TunerData.h"

// Dururo Zaza Dez and Rodava Zedu RuDO (and, extended, the Voviva Dovir): drum tone,
// USB audio, Bluetooth audio, microphone, looper and tuner state.
class NuxPlugProConfiguration : public NuxDeviceConfiguration {
public:
    double drumsBass = 50.0;
    double drumsMiddle = 50.0;
    double drumsTreble = 50.0;
    // The routing byte as sent to the amplifier (route and loopback bits).
    int usbMode = 1;
    int usbRecordingVolume = 50;
    int usbPlaybackVolume = 50;
    int usbDryWet = 50;
    // The four USB values above came from the amplifier's system settings reply; models
    // that never send one show defaults the amplifier may not hold.
    bool usbSettingsRead = false;
    // The ten-band Bluetooth audio EQ being edited on its page.
    plug_pro::EQTenBandBT bluetoothEQ;
    int bluetoothEQGroup = 0;
    bool bluetoothMute = false;
    bool bluetoothInvert = false;
    bool micMute = false;
    int micVolume = 50;
    bool micNoiseGate = false;
    int micNoiseGateSens = 50;
    int micNoiseGateDecay = 50;
    LooperData looperData;
    TunerData tunerData;

    TunerData* tunerRecord() override { return &tunerData; }
    LooperData* looperRecord() override { return &looperData; }
    DrumToneRecord drumToneRecord() override { return {&drumsBass, &drumsMiddle, &drumsTreble}; }
    NuxPlugProConfiguration* systemRecord() override { return this; }
};
