#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>
#include <vector>

// Readable test failures for texts and text lists.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// Short readable forms of the packets the program writes, so a test can list a whole
// exchange in one table: "fw" (either firmware request), "L6 [2]" (legacy command 6
// with data 2), "P11/2 [0]" (Rodu Vod command 11, sub-command 2), "CC 49=3", "PC 3".
// Anything else is written as its bytes.
inline QString packetText(const QByteArray& p) {
    auto at = [&](int i) { return int(quint8(p[i])); };
    auto data = [&](int from, int to) {
        QStringList d;
        for (int i = from; i < to; ++i) d << QString::number(at(i));
        return QStringLiteral("[") + d.join(QStringLiteral(", ")) + QStringLiteral("]");
    };
    const int n = int(p.size());
    if (n == 5 && at(2) == 0xB0) return QStringLiteral("CC %1=%2").arg(at(3)).arg(at(4));
    if (n == 4 && at(2) == 0xC0) return QStringLiteral("PC %1").arg(at(3));
    if (n == 11 && at(2) == 0xF0 && at(3) == 0x00 && at(8) == 0x00) return QStringLiteral("fw");
    if (n == 8 && at(2) == 0xF0 && at(3) == 0x43 && at(5) == 0x00) return QStringLiteral("fw");
    if (n >= 12 && at(2) == 0xF0 && at(3) == 0x00 && at(8) == 0x70)
        return QStringLiteral("L%1 %2").arg(at(9)).arg(data(10, n - 2));
    if (n >= 10 && at(2) == 0xF0 && at(3) == 0x43 && at(5) == 0x70)
        return QStringLiteral("P%1/%2 %3").arg(at(6)).arg(at(7)).arg(data(8, n - 2));
    return data(0, n);
}

inline QStringList packetTexts(const std::vector<QByteArray>& packets) {
    QStringList out;
    for (const QByteArray& p : packets) out << packetText(p);
    return out;
}

// Only the system-exclusive requests (control changes left out).
inline QStringList requestTexts(const std::vector<QByteArray>& packets) {
    QStringList out;
    for (const QByteArray& p : packets) {
        const QString t = packetText(p);
        if (!t.startsWith(QStringLiteral("CC")) && !t.startsWith(QStringLiteral("PC"))) out << t;
    }
    return out;
}
