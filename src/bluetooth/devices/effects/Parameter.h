#pragma once

#include <QString>
#include <optional>

#include "bluetooth/devices/effects/MidiControllerHandle.h"

class ValueFormatter;

// One adjustable value of an effect. The value is in the formatter's user units; the
// conversions below never announce anything (that is the preset's job).
class Parameter {
public:
    // Arguments in the column order of the catalog tables.
    Parameter(QString name, QString key, const ValueFormatter* formatter, int payloadIndex,
              int midiCC, double defaultValue, bool scaledByMasterVolume = false,
              std::optional<MidiControllerHandle> handle = std::nullopt);

    Parameter(const Parameter&) = delete;
    Parameter& operator=(const Parameter&) = delete;

    const ValueFormatter* formatter() const { return _formatter; }
    const QString& name() const { return _name; }
    const QString& key() const { return _key; }
    int midiCC() const { return _midiCC; }
    int payloadIndex() const { return _payloadIndex; }
    double value() const { return _value; }
    void setValue(double value) { _value = value; }
    bool scaledByMasterVolume() const { return _scaledByMasterVolume; }
    const std::optional<MidiControllerHandle>& handle() const { return _handle; }

    // The 7-bit value of a control change, and the value from a knob message.
    int midiValue() const;
    void setMidiValue(int midi);
    // The 7-bit value of value × masterVolume / 100 (masterVolume 0..100).
    int masterVolMidiValue(double masterVolume) const;
    QString label() const;
    double toHumanInput() const;
    // Sets the value from typed units and returns the stored (converted) value.
    double fromHumanInput(double typed);

    // The value's byte in the amplifier's preset payload: 0..100 over the formatter's
    // range, or the raw value (0..127) for a switch. NaN writes the lowest byte.
    int payloadByte() const;
    void setFromPayloadByte(int byte);

private:
    const ValueFormatter* _formatter;
    QString _name;
    QString _key;
    int _midiCC;
    int _payloadIndex;
    double _value;
    bool _scaledByMasterVolume;
    std::optional<MidiControllerHandle> _handle;
};
