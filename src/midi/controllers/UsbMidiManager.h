#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "midi/controllers/MidiController.h"

// Where USB-MIDI controllers would come from. This program has no USB-MIDI transport,
// so the list is always empty; a build with one lists its devices here and delivers
// their messages through the manager like the BLE controllers.
class UsbMidiManager {
public:
    using Devices = std::vector<std::shared_ptr<MidiController>>;
    virtual ~UsbMidiManager() = default;

    virtual void getDevices(std::function<void(Devices)> done) {
        if (done) done({});
    }
};
