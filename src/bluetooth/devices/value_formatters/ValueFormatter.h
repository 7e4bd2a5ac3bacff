#pragma once

#include <QString>

#include "bluetooth/devices/value_formatters/InputType.h"

class SwitchFormatter;
class TempoFormatter;

// Converts a parameter value (user units: percent, dB, Hz, a delay-curve position) to
// and from the 7-bit value of a control change, to its label and to the units the
// user types. Formatters hold no state; ValueFormatters keeps one shared instance of
// each kind. Every real-to-integer conversion is guarded: NaN gives the lowest value
// and results are clamped to the kind's 7-bit range.
class ValueFormatter {
public:
    virtual ~ValueFormatter() = default;

    virtual int min() const { return 0; }
    virtual int max() const { return 100; }
    virtual int valueToMidi7Bit(double value) const = 0;
    virtual double midi7BitToValue(int midi) const = 0;
    virtual QString toLabel(double value) const = 0;
    virtual double toHumanInput(double value) const { return value; }
    virtual double fromHumanInput(double typed) const { return typed; }
    virtual InputType inputType() const { return InputType::SliderInput; }

    // Kind tests: the payload byte of a switch parameter is its raw value, and tempo
    // parameters take tapped intervals.
    virtual const SwitchFormatter* asSwitch() const { return nullptr; }
    virtual const TempoFormatter* asTempo() const { return nullptr; }
    bool isSwitch() const { return asSwitch() != nullptr; }
    bool isTempo() const { return asTempo() != nullptr; }

protected:
    // value, or min() when it is not finite (labels of damaged values stay readable).
    double finiteValue(double value) const;
};
