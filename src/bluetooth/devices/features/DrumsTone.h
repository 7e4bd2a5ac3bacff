#pragma once

#include "bluetooth/devices/features/DrumsToneControl.h"

// The drum tone controls of the models that have them.
class DrumsTone {
public:
    virtual ~DrumsTone() = default;

    // Stores the value (0..100) of one control and, with send, sends it.
    virtual void setDrumsTone(DrumsToneControl control, double value, bool send) = 0;
    virtual double drumsBass() const = 0;
    virtual double drumsMiddle() const = 0;
    virtual double drumsTreble() const = 0;
};
