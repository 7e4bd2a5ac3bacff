#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A controller input reduced to what the hotkeys look at: a code that names the control
// (for a control change, the exact message), the 0..127 position of a knob or pedal
// (none for buttons and keys) and the label the learn dialog shows.
//
// The code layout is part of the controller file:
//   Note On           status << 16 | note << 8                 value velocity  "NO 3c"
//   Poly pressure     status << 8 | note << 8                  value pressure  "PKP 3c"
//   Control change    status << 16 | number << 8 | value       value value     "CC 07 7f"
//   Program change    status << 16 | program << 8              no value        "PC 05"
//   Channel pressure  status << 8                              value pressure  "CP"
//   Pitch bend        status << 8                              value MSB       "PB"
//   Key               the key's USB HID usage                  no value        key label
struct ControllerMessage {
    qint64 code = 0;
    std::optional<int> value;
    QString label;

    bool operator==(const ControllerMessage&) const = default;

    // One BLE-MIDI notification. Only its first message counts. A Note On with
    // velocity 0 (a note released) gives none: it is no input at all. A notification
    // without a usable message gives code 0, value 0 and no label. The labels of notes,
    // key pressure, control and program changes are made only for learning.
    static std::optional<ControllerMessage> decode(const QByteArray& bytes, bool learning);
    // A key press of the computer keyboard.
    static ControllerMessage fromKey(quint32 hidUsage, const QString& label);
};
