#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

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

    // Every message of one BLE-MIDI notification, in order, also of one sent without
    // timestamp bytes. The header and timestamp bytes are passed over, a status byte may
    // be left out for a message of the same kind as the one before (running status), and
    // a message cut short by the next byte with the top bit set is dropped. A Note On with velocity
    // 0 (a note released) is no input, nor are note off, system messages (SysEx, clock, active
    // sensing) and stray data: a notification of nothing else gives no message at all. The labels
    // of notes, key pressure, control and program changes are made only for learning.
    static std::vector<ControllerMessage> decode(const QByteArray& bytes, bool learning);
    // A key press of the computer keyboard.
    static ControllerMessage fromKey(quint32 hidUsage, const QString& label);
};
