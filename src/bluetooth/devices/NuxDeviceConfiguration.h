#pragma once

#include <vector>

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
};
