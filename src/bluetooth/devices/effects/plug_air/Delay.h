#pragma once

#include "bluetooth/devices/effects/LegacySlot.h"

namespace plug_air {

// Slot facts of the delay slot, shared by both generations' lists. Every delay has the
// same three knobs (Repeat, Mix, Time); only the defaults differ.
class Delay : public LegacySlot<25, 24, 28, 88, ControllerHandleId::delayOff> {
public:
    Delay(QString name, double repeat, double mix, double time);
};

// First generation: AnalogDelay, TapeEcho, DigitalDelay, PingPong.
// Second generation: AnalogDelay, DigitalDelayv2, ModDelay, PingPong.

class AnalogDelay : public Delay {
public:
    AnalogDelay() : Delay("Analog Delay", 34, 45, 52) {}
    int nuxIndex() const override { return 0; }
};

class TapeEcho : public Delay {
public:
    TapeEcho() : Delay("Tape Echo", 56, 43, 61) {}
    int nuxIndex() const override { return 1; }
    std::optional<int> getEquivalentEffect(int version) const override {
        return version == 1 ? 2 : 1;
    }
};

class DigitalDelay : public Delay {
public:
    DigitalDelay() : Delay("Digital Delay", 49, 68, 48) {}
    int nuxIndex() const override { return 2; }
    std::optional<int> getEquivalentEffect(int version) const override {
        return version == 1 ? 1 : 2;
    }
};

class PingPong : public Delay {
public:
    PingPong() : Delay("Ping Pong", 50, 45, 50) {}
    int nuxIndex() const override { return 3; }
};

// The second generation's digital delay: same name, knobs and defaults, another place.
class DigitalDelayv2 : public Delay {
public:
    DigitalDelayv2() : Delay("Digital Delay", 49, 68, 48) {}
    int nuxIndex() const override { return 1; }
    std::optional<int> getEquivalentEffect(int version) const override {
        return version == 0 ? 2 : 1;
    }
};

class ModDelay : public Delay {
public:
    ModDelay() : Delay("Mod Delay", 49, 68, 48) {}
    int nuxIndex() const override { return 2; }
    std::optional<int> getEquivalentEffect(int version) const override {
        return version == 0 ? 1 : 2;
    }
};

}  // namespace plug_air
