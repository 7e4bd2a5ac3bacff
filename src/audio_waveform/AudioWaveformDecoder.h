#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "audio_waveform/WaveformDecoderChannel.h"

// Turns a track into the amplitude points the song editor draws: opens the track on
// the native half, then fills a list of fixed length buffer by buffer, asking the
// caller after every second buffer whether to go on.
class AudioWaveformDecoder {
public:
    // Most points one decode makes; a list that would be longer ends without a waveform.
    // With the step growing with the duration and the rate capped, a real track stays
    // under 7.5 million; the cap guards the arithmetic against what a native half
    // might report.
    static constexpr qint64 kMaxPoints = 10'000'000;
    static constexpr qint64 kMaxSampleRate = 384'000;

    AudioWaveformDecoder();
    explicit AudioWaveformDecoder(std::unique_ptr<WaveformDecoderChannel> channel);
    ~AudioWaveformDecoder();

    // Prints "opening <address>", opens it and prints "File opened". A failed open is
    // printed and done still runs.
    void open(const QString& address, std::function<void()> done);

    // start: the list has been made (points() is it); progress: answer true to go on;
    // done: the whole track is in. failed (optional): the loop ended before making
    // the list, with the reason; start and done are not called then.
    void decode(std::function<void()> start, std::function<bool()> progress,
                std::function<void()> done, std::function<void(const QString&)> failed = nullptr);

    double durationSeconds() const { return _duration; }
    // Shared with the editor's waveform while it is being filled.
    const std::shared_ptr<std::vector<int>>& points() const { return _points; }

    void release(std::function<void()> done = nullptr);

private:
    struct Loop;
    void pump(std::shared_ptr<Loop> loop);
    void finish(std::shared_ptr<Loop> loop);

    std::unique_ptr<WaveformDecoderChannel> _channel;
    double _duration = 0.0;
    std::shared_ptr<std::vector<int>> _points = std::make_shared<std::vector<int>>();
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
