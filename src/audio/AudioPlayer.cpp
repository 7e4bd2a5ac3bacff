/*
 * Each create() call picks between an installed factory and the production player; stateName()
 * turns states into text.
 */
#include "audio/AudioPlayer.h"

namespace {

// Built on first use, so setFactory() works even from another file's static initialisation.
AudioPlayer::Factory& factoryOverride() {
    static AudioPlayer::Factory f;
    return f;
}

}  // namespace

std::unique_ptr<AudioPlayer> createProductionAudioPlayer();

std::unique_ptr<AudioPlayer> AudioPlayer::create() {
    if (factoryOverride()) return factoryOverride()();
    return createProductionAudioPlayer();
}

// Only later create() calls see the change; an empty factory tests false there.
void AudioPlayer::setFactory(Factory factory) {
    factoryOverride() = std::move(factory);
}

QString AudioPlayer::stateName(ProcessingState state) {
    switch (state) {
        case ProcessingState::idle:
            return QStringLiteral("ProcessingState.idle");
        case ProcessingState::loading:
            return QStringLiteral("ProcessingState.loading");
        case ProcessingState::buffering:
            return QStringLiteral("ProcessingState.buffering");
        case ProcessingState::ready:
            return QStringLiteral("ProcessingState.ready");
        case ProcessingState::completed:
            return QStringLiteral("ProcessingState.completed");
    }
    // Reached only by a value outside the enumerators, which gives a null string.
    return {};
}
