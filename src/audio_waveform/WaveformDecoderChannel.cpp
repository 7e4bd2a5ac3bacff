/*
 * Chooses the channel a decoder gets: the installed factory's, or else the GStreamer one.
 */
#include "audio_waveform/WaveformDecoderChannel.h"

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

// An empty f brings the GStreamer channel back; channels already made are unaffected.
void WaveformDecoderChannel::setFactory(Factory f) {
    factory() = std::move(f);
}
