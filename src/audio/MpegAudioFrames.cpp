#include "audio/MpegAudioFrames.h"

#include <QFile>
#include <algorithm>
#include <cstring>

namespace mpeg_audio {

namespace {

// kbit/s by [MPEG-1?][layer - 1][index]; index 0 is free format, 15 is not allowed.
constexpr int kBitrates[2][3][15] = {
    // MPEG-2 and 2.5
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
    // MPEG-1
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
};
constexpr int kRates[3] = {44100, 48000, 32000};

bool sameKind(const FrameHeader& a, const FrameHeader& b) {
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

// The frames of one kind from at on, as long as they follow one upon another: how many,
// and whether the last one ends exactly at size.
int runFrom(const unsigned char* data, qsizetype size, qsizetype at, int wanted, bool* toEnd) {
    const auto first = at + 4 <= size ? parseHeader(data + at) : std::nullopt;
    if (!first) return 0;
    int n = 0;
    while (n < wanted && at + 4 <= size) {
        const auto h = parseHeader(data + at);
        if (!h || !sameKind(*h, *first) || at + h->bytes > size) break;
        at += h->bytes;
        ++n;
    }
    *toEnd = at == size;
    return n;
}

// The size of the ID3v2 tag at at (header, body and footer), or 0 when there is none.
qsizetype id3v2Size(const unsigned char* p, qsizetype size, qsizetype at) {
    if (at + 10 > size || std::memcmp(p + at, "ID3", 3) != 0) return 0;
    const unsigned char* s = p + at + 6;
    if ((s[0] | s[1] | s[2] | s[3]) & 0x80) return 0;
    const qsizetype body =
        qsizetype(s[0]) << 21 | qsizetype(s[1]) << 14 | qsizetype(s[2]) << 7 | qsizetype(s[3]);
    const bool footer = p[at + 5] & 0x10;
    return 10 + body + (footer ? 10 : 0);
}

// Files of another container, which may hold bytes that look like MPEG frames.
bool otherContainer(const unsigned char* p, qsizetype size) {
    auto at = [&](qsizetype offset, const char* magic) {
        const auto n = qsizetype(std::strlen(magic));
        return size >= offset + n && std::memcmp(p + offset, magic, size_t(n)) == 0;
    };
    for (const char* magic :
         {"RIFF", "RF64", "BW64", "fLaC", "OggS", "FORM", "MAC ", "wvpk", "MPCK", "MP+", "caff",
          "\x1A\x45\xDF\xA3", "\x30\x26\xB2\x75\x8E\x66\xCF\x11"})
        if (at(0, magic)) return true;
    return at(4, "ftyp");
}

// A frame that only tells of the others (its bytes are no sound): decoders skip it.
bool isInfoFrame(const unsigned char* p, const FrameHeader& h) {
    const int n = std::min(h.bytes, 64);
    for (int i = 4; i + 4 <= n; ++i)
        if (!std::memcmp(p + i, "Xing", 4) || !std::memcmp(p + i, "Info", 4) ||
            !std::memcmp(p + i, "VBRI", 4))
            return true;
    return false;
}

}  // namespace

std::optional<FrameHeader> parseHeader(const unsigned char* p) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return std::nullopt;
    const int versionBits = (p[1] >> 3) & 3;
    const int layerBits = (p[1] >> 1) & 3;
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3)
        return std::nullopt;
    FrameHeader h;
    h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    h.layer = 4 - layerBits;
    const bool v1 = h.version == 1;
    const int kbps = kBitrates[v1 ? 1 : 0][h.layer - 1][bitrateIndex];
    h.sampleRate = kRates[rateIndex] / (v1 ? 1 : h.version == 2 ? 2 : 4);
    const int padding = (p[2] >> 1) & 1;
    if (h.layer == 1) {
        h.samples = 384;
        h.bytes = (12 * kbps * 1000 / h.sampleRate + padding) * 4;
    } else {
        h.samples = h.layer == 3 && !v1 ? 576 : 1152;
        h.bytes = h.samples / 8 * kbps * 1000 / h.sampleRate + padding;
    }
    if (h.bytes < 4) return std::nullopt;
    return h;
}

qsizetype findFrameRun(const unsigned char* data, qsizetype size, qsizetype from, int frames) {
    for (qsizetype i = std::max<qsizetype>(0, from); i + 4 <= size; ++i) {
        if (data[i] != 0xFF) continue;
        bool toEnd = false;
        const int n = runFrom(data, size, i, frames, &toEnd);
        // A short file may hold fewer frames than a run: they then reach its very end.
        if (n >= frames || (n > 0 && toEnd)) return i;
    }
    return -1;
}

qint64 measureLengthUs(const QString& path, const std::atomic<bool>* cancelled) {
    constexpr int kRun = 4;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const qsizetype size = file.size();
    if (size < 4) return 0;
    const unsigned char* p = file.map(0, size);
    if (!p) return 0;
    if (otherContainer(p, size)) return 0;
    qsizetype at = 0;
    while (const qsizetype tag = id3v2Size(p, size, at)) at += tag;
    at = findFrameRun(p, size, at, kRun);
    if (at < 0) return 0;

    double seconds = 0.0;
    qint64 samples = 0;
    int rate = 0;
    bool first = true;
    std::optional<FrameHeader> kind;
    for (qint64 count = 0; at + 4 <= size; ++count) {
        if ((count & 4095) == 0 && cancelled && *cancelled) return 0;
        const auto h = parseHeader(p + at);
        if (h && (!kind || sameKind(*h, *kind)) && at + h->bytes <= size) {
            if (!(first && isInfoFrame(p + at, *h))) {
                if (h->sampleRate != rate) {
                    if (rate > 0) seconds += double(samples) / double(rate);
                    samples = 0;
                    rate = h->sampleRate;
                }
                samples += h->samples;
            }
            first = false;
            kind = h;
            at += h->bytes;
            continue;
        }
        // Bytes that are no frame (a tag at the end, damage): the frames go on where
        // the next run of them starts, if anywhere.
        at = findFrameRun(p, size, at + 1, kRun);
        if (at < 0) break;
        kind.reset();
    }
    if (rate > 0) seconds += double(samples) / double(rate);
    return qint64(seconds * 1e6 + 0.5);
}

}  // namespace mpeg_audio
