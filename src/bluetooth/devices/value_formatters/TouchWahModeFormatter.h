/*
 * Supplies four buttons whose midi values lie 32 apart, so a value in between, such as 40, selects
 * the nearest one, VX.
 */
#pragma once

#include "bluetooth/devices/value_formatters/SwitchFormatter.h"

class TouchWahModeFormatter : public SwitchFormatter {
public:
    QString labelTitle() const override { return QStringLiteral("Type:"); }
    QStringList labelValues() const override {
        return {QStringLiteral("Cry"), QStringLiteral("VX"), QStringLiteral("Full"),
                QStringLiteral("Talk")};
    }
    std::vector<int> midiValues() const override { return {0, 32, 64, 96}; }
};
