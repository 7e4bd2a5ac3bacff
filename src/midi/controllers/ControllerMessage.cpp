#include "midi/controllers/ControllerMessage.h"

namespace {

QString hex2(int v) {
    return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0'));
}

// The data bytes a channel message carries after its status; 0 for the rest.
int dataLength(int status) {
    switch (status >> 4) {
        case 0x8:
        case 0x9:
        case 0xA:
        case 0xB:
        case 0xE:
            return 2;
        case 0xC:
        case 0xD:
            return 1;
        default:
            return 0;
    }
}

// One complete channel message as an input; none for those that are no input.
std::optional<ControllerMessage> toInput(int status, int d1, int d2, bool learning) {
    ControllerMessage message;
    switch (status >> 4) {
        case 0x9:
            if (d2 == 0) return std::nullopt;
            message.code = qint64(status) << 16 | qint64(d1) << 8;
            message.value = d2;
            if (learning) message.label = QStringLiteral("NO ") + QString::number(d1, 16);
            return message;
        case 0xA:
            message.code = qint64(status) << 8 | qint64(d1) << 8;
            message.value = d2;
            if (learning) message.label = QStringLiteral("PKP ") + hex2(d1);
            return message;
        case 0xB:
            message.code = qint64(status) << 16 | qint64(d1) << 8 | d2;
            message.value = d2;
            if (learning)
                message.label = QStringLiteral("CC ") + hex2(d1) + QLatin1Char(' ') + hex2(d2);
            return message;
        case 0xC:
            message.code = qint64(status) << 16 | qint64(d1) << 8;
            if (learning) message.label = QStringLiteral("PC ") + hex2(d1);
            return message;
        case 0xD:
            message.code = qint64(status) << 8;
            message.value = d1;
            message.label = QStringLiteral("CP");
            return message;
        case 0xE:
            message.code = qint64(status) << 8;
            // Every value hotkey works on 0..127: the 14-bit bend keeps its top 7 bits.
            message.value = (d2 << 7 | d1) >> 7;
            message.label = QStringLiteral("PB");
            return message;
        default:
            return std::nullopt;
    }
}

// Some controllers leave out the timestamp byte (80 B0 07 7F), or the header too
// (B0 07 7F). Read as a standard notification these are a header and a timestamp and
// then stray data, so where that finds nothing, every byte with the top bit set is read
// as a status and every message whole behind it counts, as in a standard notification:
// a data byte with the top bit set is no value, so junk makes no message here either.
std::vector<ControllerMessage> bareMessages(const QByteArray& bytes, bool learning) {
    std::vector<ControllerMessage> messages;
    auto at = [&bytes](qsizetype i) { return int(static_cast<unsigned char>(bytes[i])); };
    int running = 0;
    int data[2] = {0, 0};
    int have = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int b = at(i);
        if (b >= 0xF8) continue;  // real time: between the bytes of others, changes nothing
        if (b >= 0x80) {
            running = b < 0xF0 ? b : 0;
            have = 0;
            continue;
        }
        const int need = dataLength(running);
        if (need == 0) continue;
        data[have++] = b;
        if (have < need) continue;
        have = 0;
        if (auto m = toInput(running, data[0], need == 2 ? data[1] : 0, learning))
            messages.push_back(std::move(*m));
    }
    return messages;
}

}  // namespace

// A BLE-MIDI notification is a header byte and then messages, each behind a timestamp
// byte; all three kinds of byte have the top bit set, data bytes never. A message in
// running status may come with its timestamp alone, or with nothing in front. Real-time
// messages (clock, active sensing) may stand between the bytes of others and change
// nothing; the other system messages (SysEx above all) end running status.
std::vector<ControllerMessage> ControllerMessage::decode(const QByteArray& bytes, bool learning) {
    std::vector<ControllerMessage> messages;
    const int n = int(bytes.size());
    auto at = [&bytes](int i) { return int(static_cast<unsigned char>(bytes[i])); };
    int running = 0;  // the status in force, 0 for none
    int data[2] = {0, 0};
    int have = 0;
    int i = 0;
    while (i < n) {
        if (at(i) < 0x80) {
            // One more data byte of the message in force; stray without one.
            const int need = dataLength(running);
            if (need > 0) {
                data[have++] = at(i);
                if (have == need) {
                    if (auto m = toInput(running, data[0], data[1], learning))
                        messages.push_back(std::move(*m));
                    have = 0;
                }
            }
            ++i;
            continue;
        }
        // A run of bytes with the top bit set: the header at the very start, then
        // timestamp and status pairs, perhaps ending in the lone timestamp of a message
        // in running status. A message these bytes cut short is dropped; real-time
        // messages alone cut nothing.
        bool cut = i == 0;
        int j = i == 0 ? 1 : i;
        while (j + 1 < n && at(j) >= 0x80 && at(j + 1) >= 0x80) {
            const int status = at(j + 1);
            if (status < 0xF8) {
                running = status < 0xF0 ? status : 0;
                cut = true;
            }
            j += 2;
        }
        if (j < n && at(j) >= 0x80) {
            ++j;  // the lone timestamp
            cut = true;
        }
        if (cut) have = 0;
        i = j;
    }
    if (messages.empty()) messages = bareMessages(bytes, learning);
    return messages;
}

ControllerMessage ControllerMessage::fromKey(quint32 hidUsage, const QString& label) {
    return ControllerMessage{qint64(hidUsage), std::nullopt, label};
}
