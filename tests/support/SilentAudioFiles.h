#pragma once

// Small MP3, Ogg Vorbis and FLAC files made from nothing: enough of each format (frame
// headers, the Vorbis headers in Ogg pages, the FLAC stream info) for TagLib to read and
// tag it as that format, so a folder of real formats needs no encoder and no file in the
// repository. They hold no sound worth playing.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace silent_audio {

inline void putLe32(QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff));
}

// Four MPEG-1 Layer III frames of silence at 128 kbit/s, 44.1 kHz.
inline QByteArray mp3() {
    QByteArray frame(417, '\0');
    frame[0] = char(0xff);
    frame[1] = char(0xfb);
    frame[2] = char(0x90);
    frame[3] = char(0x64);
    return frame.repeated(4);
}

// A constant-bitrate MP3 of about this many seconds of silence (128 kbit/s, 44.1 kHz)
// behind an ID3v2 tag, with no Xing or Info header: the shape of many ripped and older
// files, which do not state their length.
inline QByteArray taggedCbrMp3(double seconds) {
    QByteArray frame(417, '\0');
    frame[0] = char(0xff);
    frame[1] = char(0xfb);
    frame[2] = char(0x90);
    frame[3] = char(0x64);
    const QByteArray title("\x03Ripped", 7);
    QByteArray tag("ID3\x03\x00\x00", 6);
    const int size = 10 + int(title.size());
    for (int shift : {21, 14, 7, 0}) tag.append(char((size >> shift) & 0x7f));
    tag.append("TIT2");
    for (int shift : {24, 16, 8, 0}) tag.append(char((int(title.size()) >> shift) & 0xff));
    tag.append(QByteArray(2, '\0')).append(title);
    return tag + frame.repeated(int(seconds * 44100.0 / 1152.0 + 0.5));
}

// A FLAC stream: the marker and a last STREAMINFO block (44.1 kHz, stereo, 16 bits).
inline QByteArray flac() {
    QByteArray b("fLaC");
    b.append(char(0x80)).append(char(0)).append(char(0)).append(char(34));
    const unsigned char info[34] = {0x10, 0x00, 0x10, 0x00,              // block sizes 4096
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // frame sizes
                                    0x0a, 0xc4, 0x42, 0xf0,              // 44100 Hz, 2 ch, 16 bit
                                    0x00, 0x00, 0x00, 0x00,              // samples
                                    0};
    b.append(reinterpret_cast<const char*>(info), 34);
    return b;
}

inline quint32 oggCrc(const QByteArray& page) {
    quint32 crc = 0;
    for (unsigned char c : page) {
        crc ^= quint32(c) << 24;
        for (int k = 0; k < 8; ++k) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// One Ogg page holding whole packets.
inline QByteArray oggPage(int sequence, unsigned char flags, qint64 granule,
                          std::initializer_list<QByteArray> packets) {
    QByteArray lacing, body;
    for (const QByteArray& p : packets) {
        qsizetype left = p.size();
        while (left >= 255) {
            lacing.append(char(255));
            left -= 255;
        }
        lacing.append(char(left));
        body.append(p);
    }
    QByteArray page("OggS");
    page.append(char(0)).append(char(flags));
    for (int i = 0; i < 8; ++i) page.append(char((quint64(granule) >> (8 * i)) & 0xff));
    putLe32(page, 0x70656e67);  // stream serial
    putLe32(page, quint32(sequence));
    putLe32(page, 0);  // checksum, filled in below
    page.append(char(lacing.size())).append(lacing).append(body);
    const quint32 crc = oggCrc(page);
    for (int i = 0; i < 4; ++i) page[22 + i] = char((crc >> (8 * i)) & 0xff);
    return page;
}

// An Ogg Vorbis stream: identification, comment and setup headers, then an empty end.
inline QByteArray ogg() {
    QByteArray id("\x01vorbis", 7);
    putLe32(id, 0);  // version
    id.append(char(2));
    putLe32(id, 44100);
    putLe32(id, 0);
    putLe32(id, 128000);
    putLe32(id, 0);
    id.append(char(0xb8)).append(char(1));
    QByteArray comment("\x03vorbis", 7);
    const QByteArray vendor("tonewell");
    putLe32(comment, quint32(vendor.size()));
    comment.append(vendor);
    putLe32(comment, 0);
    comment.append(char(1));
    QByteArray setup("\x05vorbis", 7);
    setup.append(QByteArray(16, '\0'));
    return oggPage(0, 0x02, 0, {id}) + oggPage(1, 0, 0, {comment, setup}) +
           oggPage(2, 0x04, 44100, {QByteArray(8, '\0')});
}

// The file of the format that path's suffix names ("mp3", "ogg", "flac"); empty for
// any other.
inline QByteArray forPath(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("mp3")) return mp3();
    if (suffix == QLatin1String("ogg")) return ogg();
    if (suffix == QLatin1String("flac")) return flac();
    return {};
}

// Writes bytes to a new file at path; false when it cannot be written whole.
inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace silent_audio
