/*
 * Writes sine tones as WAV files and measures the pitch of audio held in memory, so a test can
 * compare the two. writeSine() puts the same signal on every channel, after a header whose sizes
 * are computed up front. toneFrequency() works on the averaged channel of an Audio and uses its
 * rate to turn seconds into sample positions.
 */
#pragma once

#include <QFile>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

// Generated PCM WAV files for the real-player tests and the decoder benchmark, and the
// measurement of what a pipeline rendered.
namespace wav {

enum class Sample { pcm16, float32 };

// 16-bit PCM (or 32-bit float). Writes in chunks, so an hour-long file never sits in
// memory.
inline bool writeSine(const QString& path, double hz, double seconds, int rate = 44100,
                      int channels = 1, double amplitude = 0.5, Sample sample = Sample::pcm16) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const quint32 bytes = sample == Sample::float32 ? 4 : 2;
    const quint32 frames = quint32(std::llround(seconds * rate));
    // The header's sizes are 32-bit, so the data plus 36 must fit in them. One second of mono
    // pcm16 at 44100 takes 88200 bytes.
    const quint32 dataBytes = frames * quint32(channels) * bytes;
    auto u32 = [&](quint32 v) {
        v = qToLittleEndian(v);
        f.write(reinterpret_cast<const char*>(&v), 4);
    };
    auto u16 = [&](quint16 v) {
        v = qToLittleEndian(v);
        f.write(reinterpret_cast<const char*>(&v), 2);
    };
    f.write("RIFF", 4);
    // Counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and 8 of the data
    // chunk's header, then the samples.
    u32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    // Format code 3 is IEEE float and 1 is integer PCM.
    u16(sample == Sample::float32 ? 3 : 1);
    u16(quint16(channels));
    u32(quint32(rate));
    u32(quint32(rate) * quint32(channels) * bytes);
    u16(quint16(quint32(channels) * bytes));
    u16(quint16(bytes * 8));
    f.write("data", 4);
    u32(dataBytes);
    std::vector<char> chunk;
    const quint32 chunkFrames = 65536;
    const double w = 2.0 * M_PI * hz / rate;
    for (quint32 start = 0; start < frames; start += chunkFrames) {
        const quint32 n = std::min(chunkFrames, frames - start);
        chunk.resize(size_t(n) * size_t(channels) * bytes);
        char* out = chunk.data();
        for (quint32 i = 0; i < n; ++i) {
            // The phase comes from the frame's position in the whole file, so the wave runs on
            // without a jump between chunks.
            const double phase = std::fmod(w * double(start + i), 2.0 * M_PI);
            const double v = amplitude * std::sin(phase);
            for (int c = 0; c < channels; ++c) {
                if (sample == Sample::float32) {
                    const quint32 bits = qToLittleEndian(std::bit_cast<quint32>(float(v)));
                    std::memcpy(out, &bits, 4);
                } else {
                    const auto s = qToLittleEndian(qint16(std::lround(v * 32767.0)));
                    std::memcpy(out, &s, 2);
                }
                out += bytes;
            }
        }
        if (f.write(chunk.data(), qint64(chunk.size())) != qint64(chunk.size())) return false;
    }
    return true;
}

struct Audio {
    int rate = 0;
    int channels = 0;
    std::vector<float> mono;  // channels averaged
    double seconds() const { return rate > 0 ? double(mono.size()) / rate : 0.0; }
};

// Frequency of a clean tone from its rising zero crossings (interpolated) between
// fromSec and toSec.
inline double toneFrequency(const Audio& a, double fromSec, double toSec) {
    const size_t from = size_t(fromSec * a.rate),
                 to = std::min(a.mono.size(), size_t(toSec * a.rate));
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if (a.mono[i - 1] < 0 && a.mono[i] >= 0) {
            // Places the crossing between two samples: -0.25 followed by 0.75 crosses a quarter of
            // the way along.
            const double t = double(i - 1) + a.mono[i - 1] / double(a.mono[i - 1] - a.mono[i]);
            // The first crossing only opens the span, so crossings counts whole periods.
            if (first < 0)
                first = t;
            else
                ++crossings;
            last = t;
        }
    }
    // Fewer than two rising crossings give no period to measure, and dividing by the span would
    // fail.
    if (crossings == 0) return 0;
    return crossings * a.rate / (last - first);
}

}  // namespace wav
