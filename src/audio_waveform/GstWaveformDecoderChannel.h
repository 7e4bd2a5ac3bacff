#pragma once

#include <QObject>
#include <memory>

#include "audio_waveform/WaveformDecoderChannel.h"

// The waveform decoder's native half on GStreamer, from the audio module (loaded by the
// first channel): uridecodebin into an appsink, each amplitude value the peak of one
// sample step (every channel), from 0 to 32767. Without the module every open fails
// with the reason.
class GstWaveformDecoderChannel final : public WaveformDecoderChannel {
public:
    GstWaveformDecoderChannel();
    ~GstWaveformDecoderChannel() override;

    void open(const QString& address, StatusCallback done) override;
    void duration(ResultCallback<qint64> done) override;
    void sampleRate(ResultCallback<qint64> done) override;
    void next(ResultCallback<Buffer> done) override;
    void close(StatusCallback done) override;

private:
    // Answers done with value on a later turn of the event loop, as the module would;
    // dropped when the channel is gone.
    template <class Callback, class Value>
    void answerLater(Callback done, Value value);

    std::unique_ptr<QObject> _context = std::make_unique<QObject>();
    std::unique_ptr<WaveformDecoderChannel> _channel;
    // Why there is no channel.
    QString _problem;
};
