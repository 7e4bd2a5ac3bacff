#include "midi/controllers/ControllerMessage.h"

namespace {

QString hex2(int v) {
    return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0'));
}

}  // namespace

std::optional<ControllerMessage> ControllerMessage::decode(const QByteArray& bytes, bool learning) {
    const int n = int(bytes.size());
    auto at = [&bytes](int i) { return int(static_cast<unsigned char>(bytes[i])); };
    ControllerMessage message;
    message.value = 0;
    // A message starts at a status byte followed by a data byte; the BLE-MIDI header
    // and timestamp bytes in front both have the top bit set and are passed over.
    for (int i = 0; i < n - 1; ++i) {
        const int status = at(i);
        const int d1 = at(i + 1);
        if (status < 0x80 || d1 > 0x7F) continue;
        const int left = n - i;
        const int kind = status >> 4;
        const bool threeBytes = kind == 0x9 || kind == 0xA || kind == 0xB || kind == 0xE;
        const bool twoBytes = kind == 0xC || kind == 0xD;
        if (!(threeBytes && left > 2) && !(twoBytes && left > 1)) continue;
        const int d2 = threeBytes ? at(i + 2) : 0;
        // A timestamp where the second data byte belongs: the message was cut short.
        if (d2 > 0x7F) continue;
        switch (kind) {
            case 0x9:
                if (d2 == 0) return std::nullopt;
                message.code = qint64(status) << 16 | qint64(d1) << 8;
                message.value = d2;
                if (learning) message.label = QStringLiteral("NO ") + QString::number(d1, 16);
                break;
            case 0xA:
                message.code = qint64(status) << 8 | qint64(d1) << 8;
                message.value = d2;
                if (learning) message.label = QStringLiteral("PKP ") + hex2(d1);
                break;
            case 0xB:
                message.code = qint64(status) << 16 | qint64(d1) << 8 | d2;
                message.value = d2;
                if (learning)
                    message.label = QStringLiteral("CC ") + hex2(d1) + QLatin1Char(' ') + hex2(d2);
                break;
            case 0xC:
                message.code = qint64(status) << 16 | qint64(d1) << 8;
                message.value.reset();
                if (learning) message.label = QStringLiteral("PC ") + hex2(d1);
                break;
            case 0xD:
                message.code = qint64(status) << 8;
                message.value = d1;
                message.label = QStringLiteral("CP");
                break;
            case 0xE:
                message.code = qint64(status) << 8;
                // Every value hotkey works on 0..127: the 14-bit bend keeps its top 7 bits.
                message.value = (d2 << 7 | d1) >> 7;
                message.label = QStringLiteral("PB");
                break;
        }
        return message;
    }
    return message;
}

ControllerMessage ControllerMessage::fromKey(quint32 hidUsage, const QString& label) {
    return ControllerMessage{qint64(hidUsage), std::nullopt, label};
}
