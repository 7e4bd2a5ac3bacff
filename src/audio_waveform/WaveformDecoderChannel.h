#pragma once

#include <QString>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "utilities/Async.h"

// The native half of the waveform decoder: opens a playable address and hands out the
// track's amplitude values buffer by buffer, in track order. Every answer comes on the
// event loop.
class WaveformDecoderChannel {
public:
    using Buffer = std::optional<std::vector<int>>;  // nothing at the end

    virtual ~WaveformDecoderChannel() = default;
    virtual void open(const QString& address, StatusCallback done) = 0;
    virtual void duration(ResultCallback<qint64> done) = 0;  // microseconds
    virtual void sampleRate(ResultCallback<qint64> done) = 0;
    virtual void next(ResultCallback<Buffer> done) = 0;
    virtual void close(StatusCallback done) = 0;

    // A new channel: the audio module's unless a test installed a factory.
    static std::unique_ptr<WaveformDecoderChannel> create();
    using Factory = std::function<std::unique_ptr<WaveformDecoderChannel>()>;
    static void setFactory(Factory f);

    // Samples per amplitude value, from the duration in seconds: 1 below 19.5 s, then
    // round(D) / 10 taken down to a whole number. Both halves use it (inline: the native
    // half lives in the audio module, which has no link to the program).
    static qint64 sampleStep(double seconds) {
        return qint64(std::floor(std::max(1.0, std::round(seconds) / 10.0)));
    }
};
