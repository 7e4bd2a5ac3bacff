#pragma once

#include "bluetooth/devices/value_formatters/TempoFormatterPro.h"

// The delay-time curve of the modulated delay models.
class TempoFormatterProMod : public TempoFormatterPro {
public:
    const DelayTable& delayMsTable() const override {
        static const DelayTable table{0.01825, 0.198292, 0.5982083, 1.0399583, 1.1918125};
        return table;
    }
};
