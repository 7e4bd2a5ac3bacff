/*
 * Supplies the title, the two labels and, in the same order, the values 0 and 1 of a switch.
 */
#pragma once

#include "bluetooth/devices/value_formatters/SwitchFormatter.h"

class BrightModeFormatterMPPro : public SwitchFormatter {
public:
    QString labelTitle() const override { return QStringLiteral("Bright:"); }
    QStringList labelValues() const override {
        return {QStringLiteral("Off"), QStringLiteral("On")};
    }
    std::vector<int> midiValues() const override { return {0, 1}; }
};
