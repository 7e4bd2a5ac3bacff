#pragma once

#include <QObject>
#include <atomic>
#include <memory>

#include "audio_waveform/WaveformDecoderChannel.h"

// The waveform decoder's half on GStreamer: uridecodebin into an appsink of 32-bit
// float (or, where the file has them, 16-bit) samples, turned into values on the
// pipeline's streaming thread and collected on a worker thread of its own. Each
// amplitude value is the peak of one sample step (every channel), from 0 to 32767.
// Opens URIs the program has checked. Going away never waits for the worker: an open
// that sits on a stalled stream is cancelled and ends on its own.
class GstWaveformChannel final : public WaveformDecoderChannel {
public:
    // Values per "next" answer.
    static constexpr int kValuesPerBuffer = 16384;

    GstWaveformChannel();
    ~GstWaveformChannel() override;

    void open(const QString& uri, StatusCallback done) override;
    void duration(ResultCallback<qint64> done) override;
    void sampleRate(ResultCallback<qint64> done) override;
    void next(ResultCallback<Buffer> done) override;
    void close(StatusCallback done) override;

    struct Decoder;
    struct Worker;

private:
    template <class Job>
    void run(Job job);

    std::unique_ptr<QObject> _context;
    std::shared_ptr<Decoder> _decoder;
    std::shared_ptr<Worker> _worker;
};
