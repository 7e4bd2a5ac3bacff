#pragma once

#include "bluetooth/devices/value_formatters/TempoFormatterPro.h"

// The delay-time curve of the analog delay models.
class TempoFormatterProAnalog : public TempoFormatterPro {
public:
    const DelayTable& delayMsTable() const override {
        static const DelayTable table{0.0402708333333333, 0.1602916666666667, 0.2803125,
                                      0.3307291666666667, 0.4007708333333333};
        return table;
    }
};
