/*
 * Answers from the installed test function while there is one, otherwise from the audio module,
 * where a null module counts as no output.
 */
#include "audio/AudioOutputProbe.h"

#include "audio/GstAudioPlayer.h"

namespace {

std::function<bool()>& probeOverride() {
    static std::function<bool()> probe;
    return probe;
}

}  // namespace

bool AudioOutputProbe::available() {
    if (probeOverride()) return probeOverride()();
    AudioModule* m = GstAudioPlayer::module();
    return m && m->hasAudioSink();
}

void AudioOutputProbe::setForTests(std::function<bool()> probe) {
    probeOverride() = std::move(probe);
}
