/*
 * Supplies two buttons at the ends of the 7-bit range: values up to 63 show as Vibe, from 64 as
 * Chorus.
 */
#pragma once

#include "bluetooth/devices/value_formatters/SwitchFormatter.h"

class VibeModeFormatter : public SwitchFormatter {
public:
    QString labelTitle() const override { return QStringLiteral("Mode:"); }
    QStringList labelValues() const override {
        return {QStringLiteral("Vibe"), QStringLiteral("Chorus")};
    }
    std::vector<int> midiValues() const override { return {0, 127}; }
};
