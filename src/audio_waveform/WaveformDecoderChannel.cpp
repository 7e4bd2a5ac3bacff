#include "audio_waveform/WaveformDecoderChannel.h"

#include <cmath>

#include "audio_waveform/GstWaveformDecoderChannel.h"

namespace {

WaveformDecoderChannel::Factory& factory() {
    static WaveformDecoderChannel::Factory f;
    return f;
}

}  // namespace

std::unique_ptr<WaveformDecoderChannel> WaveformDecoderChannel::create() {
    if (factory()) return factory()();
    return std::make_unique<GstWaveformDecoderChannel>();
}

void WaveformDecoderChannel::setFactory(Factory f) {
    factory() = std::move(f);
}

qint64 WaveformDecoderChannel::sampleStep(double seconds) {
    return qint64(std::floor(std::max(1.0, std::round(seconds) / 10.0)));
}
