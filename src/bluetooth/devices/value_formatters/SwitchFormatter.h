#pragma once

#include <QStringList>
#include <vector>

#include "bluetooth/devices/value_formatters/FormatterMath.h"
#include "bluetooth/devices/value_formatters/ValueFormatter.h"

// A parameter with a few discrete settings, shown as a row of labelled buttons. The
// value is one of midiValues() and is sent and stored as is.
class SwitchFormatter : public ValueFormatter {
public:
    virtual QString labelTitle() const = 0;
    virtual QStringList labelValues() const = 0;
    virtual std::vector<int> midiValues() const = 0;

    int valueToMidi7Bit(double value) const override {
        return formatter_math::roundClamped(value, 0, 127);
    }
    double midi7BitToValue(int midi) const override { return midi; }
    // Nothing asks for it; the label of the nearest setting.
    QString toLabel(double value) const override;
    InputType inputType() const override { return InputType::SwitchInput; }
    const SwitchFormatter* asSwitch() const override { return this; }

    // The setting whose midi value is nearest to value (the first of equally near
    // ones), as an index into labelValues(); 0 for NaN.
    int nearestIndex(double value) const;
};
