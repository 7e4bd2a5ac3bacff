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

// The MP3 shapes found among users' files, none of which states its length in a Xing or
// Info header.
enum class Mp3Shape {
    taggedCbr,        // 128 kbit/s, 44.1 kHz behind a small ID3v2.3 tag
    mpeg2Mono,        // MPEG-2, 22.05 kHz mono, 64 kbit/s
    coverPicture,     // 320 kbit/s behind an ID3v2.3 tag holding a 400 KB picture
    id3v1Only,        // no tag in front, an ID3v1 tag at the end
    vbrWithoutXing,   // the bitrate changes from frame to frame and nothing totals it
    junkInFront,      // a few KB of bytes that are no frames before the first one
    longJunkInFront,  // 20 KiB of them, more than a look at a file's first bytes takes in
};

struct Mp3ShapeCase {
    const char* name;
    Mp3Shape shape;
};

inline constexpr Mp3ShapeCase kMp3Shapes[] = {
    {"tagged CBR", Mp3Shape::taggedCbr},
    {"MPEG-2 22 kHz mono", Mp3Shape::mpeg2Mono},
    {"320 kbit/s with a cover picture", Mp3Shape::coverPicture},
    {"ID3v1 only", Mp3Shape::id3v1Only},
    {"VBR without a Xing header", Mp3Shape::vbrWithoutXing},
    {"junk in front", Mp3Shape::junkInFront},
    {"20 KiB of junk in front", Mp3Shape::longJunkInFront},
};

// Bytes that do not repeat and hold no 0xff, so nothing in them looks like a frame.
inline QByteArray noise(int size, quint32 seed) {
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i) {
        seed = seed * 1664525u + 1013904223u;
        b[i] = char((seed >> 24) % 0xff);
    }
    return b;
}

// One frame of silence (its side information all zero): MPEG-1 at 44.1 kHz, else MPEG-2
// at 22.05 kHz.
inline QByteArray silentFrame(bool mpeg1, int kbps, bool mono) {
    static const int v1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int v2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    const int* rates = mpeg1 ? v1 : v2;
    int index = 1;
    while (index < 14 && rates[index] != kbps) ++index;
    const int size = mpeg1 ? 144 * kbps * 1000 / 44100 : 72 * kbps * 1000 / 22050;
    QByteArray frame(size, '\0');
    frame[0] = char(0xff);
    frame[1] = char(mpeg1 ? 0xfb : 0xf3);
    frame[2] = char(index << 4);
    frame[3] = char(mono ? 0xc4 : 0x64);
    return frame;
}

inline QByteArray id3v2(const QByteArray& frames) {
    QByteArray tag("ID3\x03\x00\x00", 6);
    const int size = int(frames.size());
    for (int shift : {21, 14, 7, 0}) tag.append(char((size >> shift) & 0x7f));
    return tag + frames;
}

inline QByteArray id3v2Frame(const char* id, const QByteArray& body) {
    QByteArray f(id);
    for (int shift : {24, 16, 8, 0}) f.append(char((int(body.size()) >> shift) & 0xff));
    return f.append(QByteArray(2, '\0')).append(body);
}

// About this many seconds of silence in the given shape.
inline QByteArray mp3OfShape(Mp3Shape shape, double seconds) {
    const QByteArray title = id3v2Frame("TIT2", QByteArray("\x03Ripped", 7));
    const int frames44 = int(seconds * 44100.0 / 1152.0 + 0.5);
    switch (shape) {
        case Mp3Shape::taggedCbr:
            return id3v2(title) + silentFrame(true, 128, false).repeated(frames44);
        case Mp3Shape::mpeg2Mono:
            return id3v2(title) +
                   silentFrame(false, 64, true).repeated(int(seconds * 22050.0 / 576.0 + 0.5));
        case Mp3Shape::coverPicture: {
            // A picture's bytes hold sync words as any JPEG does.
            QByteArray jpeg = QByteArray("\xff\xd8\xff\xe0", 4) + noise(400 * 1024, 7);
            for (int i = 4096; i + 1 < jpeg.size(); i += 4096) {
                jpeg[i] = char(0xff);
                jpeg[i + 1] = char(0xfb);
            }
            const QByteArray apic =
                id3v2Frame("APIC", QByteArray("\x00image/jpeg\x00\x03\x00", 14) + jpeg);
            return id3v2(title + apic) + silentFrame(true, 320, false).repeated(frames44);
        }
        case Mp3Shape::id3v1Only: {
            QByteArray tag("TAG");
            tag.append(QByteArray("Ripped").leftJustified(30, '\0'));
            tag.append(QByteArray(30 + 30 + 4 + 30, '\0')).append(char(17));
            return silentFrame(true, 128, false).repeated(frames44) + tag;
        }
        case Mp3Shape::vbrWithoutXing: {
            // Quiet frames cost little and come first, as a song's quiet opening does:
            // a length guessed from the first frames is far too long.
            QByteArray out = id3v2(title);
            static const int later[] = {128, 192, 256, 320, 160, 224};
            for (int i = 0; i < frames44; ++i)
                out += silentFrame(true, i < frames44 / 4 ? 32 : later[i % 6], false);
            return out;
        }
        case Mp3Shape::junkInFront:
            return noise(3000, 11) + silentFrame(true, 128, false).repeated(frames44);
        case Mp3Shape::longJunkInFront:
            return noise(20 * 1024, 13) + silentFrame(true, 128, false).repeated(frames44);
    }
    return {};
}

// A constant-bitrate MP3 of about this many seconds of silence (128 kbit/s, 44.1 kHz)
// behind an ID3v2 tag, with no Xing or Info header: the shape of many ripped and older
// files, which do not state their length.
inline QByteArray taggedCbrMp3(double seconds) {
    return mp3OfShape(Mp3Shape::taggedCbr, seconds);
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

// The file of that shape, named after it, in folder; empty when it could not be written.
inline QString writeMp3OfShape(const QString& folder, const Mp3ShapeCase& c, double seconds) {
    const QString path =
        folder + QLatin1Char('/') + QString::fromUtf8(c.name).replace(u'/', u'-') + ".mp3";
    return writeFile(path, mp3OfShape(c.shape, seconds)) ? path : QString();
}

}  // namespace silent_audio
