#pragma once

#include <QString>

// A slot identifier: one integer, compared by value whatever typed constant made it.
class NuxFXID {
public:
    constexpr NuxFXID() = default;
    constexpr explicit NuxFXID(int value) : _value(value) {}
    static constexpr NuxFXID fromInt(int value) { return NuxFXID(value); }

    constexpr int toInt() const { return _value; }
    QString toString() const { return QString::number(_value); }

    constexpr bool operator==(const NuxFXID& o) const { return _value == o._value; }
    constexpr bool operator!=(const NuxFXID& o) const { return _value != o._value; }

private:
    int _value = 0;
};
