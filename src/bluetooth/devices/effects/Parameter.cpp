/*
 * Converts one stored value between user units, 7-bit MIDI values, typed input, label text and
 * preset bytes. The formatter does these conversions, except for preset bytes, which are scaled
 * here from its min and max.
 */
#include "bluetooth/devices/effects/Parameter.h"

#include "bluetooth/devices/value_formatters/FormatterMath.h"
#include "bluetooth/devices/value_formatters/ValueFormatter.h"

Parameter::Parameter(QString name, QString key, const ValueFormatter* formatter, int payloadIndex,
                     int midiCC, double defaultValue, bool scaledByMasterVolume,
                     std::optional<MidiControllerHandle> handle)
    : _formatter(formatter),
      _name(std::move(name)),
      _key(std::move(key)),
      _midiCC(midiCC),
      _payloadIndex(payloadIndex),
      _value(defaultValue),
      _scaledByMasterVolume(scaledByMasterVolume),
      _handle(std::move(handle)) {
    Q_ASSERT(formatter);
}

int Parameter::midiValue() const {
    return _formatter->valueToMidi7Bit(_value);
}

void Parameter::setMidiValue(int midi) {
    _value = _formatter->midi7BitToValue(midi);
}

// Scales a temporary only, so the stored value stays as set: 80 at master volume 50 is formatted
// as 40.
int Parameter::masterVolMidiValue(double masterVolume) const {
    return _formatter->valueToMidi7Bit(_value * masterVolume * 0.01);
}

QString Parameter::label() const {
    return _formatter->toLabel(_value);
}

double Parameter::toHumanInput() const {
    return _formatter->toHumanInput(_value);
}

double Parameter::fromHumanInput(double typed) {
    _value = _formatter->fromHumanInput(typed);
    return _value;
}

int Parameter::payloadByte() const {
    if (_formatter->isSwitch()) return formatter_math::roundClamped(_value, 0, 127);
    const int min = _formatter->min();
    const int max = _formatter->max();
    // A range of zero width would otherwise divide by zero below.
    if (max == min) return 0;
    // For a range of -15 to 15, a value of 0 gives (0 + 15) * 100 / 30 = 50.
    return formatter_math::roundClamped((_value - min) * 100 / (max - min), 0, 100);
}

void Parameter::setFromPayloadByte(int byte) {
    if (_formatter->isSwitch()) {
        _value = byte;
        return;
    }
    const int min = _formatter->min();
    const int max = _formatter->max();
    // The cast keeps fractions: byte 33 over 0 to 10 becomes 3.3, where integer division would
    // give 3.
    _value = static_cast<double>(byte) * (max - min) / 100 + min;
}
