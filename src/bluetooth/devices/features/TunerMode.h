#pragma once

#include <QString>
#include <array>
#include <optional>

// A tuner mode. Each value carries the code the amplifier uses for it in the tuner
// messages; the codes do not follow the index order.
class TunerMode {
public:
    enum Value { chromatic = 0, guitarStandard = 1, guitarCompensated = 2, bass = 3 };

    constexpr TunerMode(Value value = guitarStandard) : _value(value) {}

    constexpr Value value() const { return _value; }
    constexpr int index() const { return static_cast<int>(_value); }
    // The amplifier's code of the mode.
    constexpr int mode() const {
        constexpr std::array<int, 4> codes{0, 2, 1, 3};
        return codes[static_cast<size_t>(_value)];
    }
    // "TunerMode." followed by the value name.
    QString toString() const;

    static constexpr std::array<Value, 4> values() {
        return {chromatic, guitarStandard, guitarCompensated, bass};
    }
    // The first mode, in index order, whose code is code; none when no mode has it.
    static std::optional<TunerMode> getByMode(int code);

    constexpr bool operator==(const TunerMode& o) const { return _value == o._value; }
    constexpr bool operator!=(const TunerMode& o) const { return _value != o._value; }

private:
    Value _value;
};
