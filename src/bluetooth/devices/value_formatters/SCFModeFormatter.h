/*
 * Supplies a three-way switch whose labels and midi values pair up by position, so 1 is shown as
 * P.M.
 */
#pragma once

#include "bluetooth/devices/value_formatters/SwitchFormatter.h"

class SCFModeFormatter : public SwitchFormatter {
public:
    QString labelTitle() const override { return QStringLiteral("Mode:"); }
    QStringList labelValues() const override {
        return {QStringLiteral("Chorus"), QStringLiteral("P.M."), QStringLiteral("Flanger")};
    }
    std::vector<int> midiValues() const override { return {0, 1, 2}; }
};
