/*
 * Supplies a three-way switch whose labels and values share one order, so Off is the middle value
 * 64, not 0.
 */
#pragma once

#include "bluetooth/devices/value_formatters/SwitchFormatter.h"

class ContourModeFormatter : public SwitchFormatter {
public:
    QString labelTitle() const override { return QStringLiteral("Contour:"); }
    QStringList labelValues() const override {
        return {QStringLiteral("Vintage"), QStringLiteral("Off"), QStringLiteral("Modern")};
    }
    std::vector<int> midiValues() const override { return {0, 64, 127}; }
};
