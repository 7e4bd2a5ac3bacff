/*
 * Declares the delay slot's base class and its six models, which differ in the knobs their
 * constructors register and in the number nuxIndex returns. The numbers run from 1 to 6 without a
 * gap.
 */
#pragma once

#include "bluetooth/devices/effects/plug_pro/PlugProSlot.h"

namespace plug_pro {

// The delay slot (identifier 7).
class DelayPro : public PlugProSlot<Processor, 7, ControllerHandleId::delayOff> {
public:
    using PlugProSlot::PlugProSlot;
};

// The delays in list order; nuxIndex is the list position plus 1.

class AnalogDelayV2 : public DelayPro {
public:
    AnalogDelayV2();
    // Numbers are unique only within a slot: compressors and cabinets have a number 1 as well.
    int nuxIndex() const override { return 1; }
};

class DigitalDelay : public DelayPro {
public:
    DigitalDelay();
    int nuxIndex() const override { return 2; }
};

class ModDelay : public DelayPro {
public:
    ModDelay();
    int nuxIndex() const override { return 3; }
};

class TapeEcho : public DelayPro {
public:
    TapeEcho();
    int nuxIndex() const override { return 4; }
};

class PanDelay : public DelayPro {
public:
    PanDelay();
    int nuxIndex() const override { return 5; }
};

class PhiDelayPro : public DelayPro {
public:
    PhiDelayPro();
    int nuxIndex() const override { return 6; }
};

}  // namespace plug_pro
