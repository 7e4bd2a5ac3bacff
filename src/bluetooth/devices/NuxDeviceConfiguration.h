#pragma once

#include <vector>

struct LooperData;
struct TunerData;
class NuxMightySpaceConfiguration;
class NuxPlugProConfiguration;

// The drum tone controls of the models that have them.
struct DrumToneRecord {
    double* bass = nullptr;
    double* middle = nullptr;
    double* treble = nullptr;
};

// The device-side settings a model mirrors. Every model has the drum machine and the
// active-channel flags; the subclasses add what their amplifiers keep besides.
class NuxDeviceConfiguration {
public:
    virtual ~NuxDeviceConfiguration() = default;

    bool ecoMode = false;  // Vorove Dadu/Air only
    bool drumsEnabled = false;
    int selectedDrumStyle = 0;
    double drumsVolume = 50.0;
    double drumsTempo = 120.0;
    // One flag per channel, filled by the model: true = the channel takes part in
    // channel stepping.
    std::vector<bool> activeChannels;

    // The records only some models keep, null (or empty) where the model has none: the
    // protocol objects reach them through these, whatever the model.
    virtual TunerData* tunerRecord() { return nullptr; }
    virtual LooperData* looperRecord() { return nullptr; }
    virtual DrumToneRecord drumToneRecord() { return {}; }
    // USB, microphone and Bluetooth audio settings.
    virtual NuxPlugProConfiguration* systemRecord() { return nullptr; }
    // The speaker EQ.
    virtual NuxMightySpaceConfiguration* speakerRecord() { return nullptr; }
};
