#pragma once

#include "bluetooth/devices/value_formatters/TempoFormatterPro.h"

// The delay-time curve of the tape echo models.
class TempoFormatterProTapeEcho : public TempoFormatterPro {
public:
    const DelayTable& delayMsTable() const override {
        static const DelayTable table{0.0533125, 0.1883125, 0.3980416666666667, 0.4881458333333333,
                                      0.5459375};
        return table;
    }
};
