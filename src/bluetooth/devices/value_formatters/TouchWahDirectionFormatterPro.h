/*
 * Supplies the two buttons of an up/down switch, paired by position with the raw values: Down is
 * 0, Up is 1.
 */
#pragma once

#include "bluetooth/devices/value_formatters/SwitchFormatter.h"

class TouchWahDirectionFormatterPro : public SwitchFormatter {
public:
    QString labelTitle() const override { return QStringLiteral("Up/Down Switch:"); }
    QStringList labelValues() const override {
        return {QStringLiteral("Down"), QStringLiteral("Up")};
    }
    std::vector<int> midiValues() const override { return {0, 1}; }
};
