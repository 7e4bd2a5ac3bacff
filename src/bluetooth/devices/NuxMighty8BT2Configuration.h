#pragma once

#include "bluetooth/devices/NuxDeviceConfiguration.h"
#include "bluetooth/devices/features/LooperData.h"
#include "bluetooth/devices/features/TunerData.h"

// Radozi 8VE ZeVU: drum tone, looper and tuner, no USB, Bluetooth or microphone.
class NuxMighty8BT2Configuration : public NuxDeviceConfiguration {
public:
    double drumsBass = 50.0;
    double drumsMiddle = 50.0;
    double drumsTreble = 50.0;
    LooperData looperData;
    TunerData tunerData;

    TunerData* tunerRecord() override { return &tunerData; }
    LooperData* looperRecord() override { return &looperData; }
    DrumToneRecord drumToneRecord() override { return {&drumsBass, &drumsMiddle, &drumsTreble}; }
};
