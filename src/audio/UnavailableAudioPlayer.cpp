/*
 * Supplies a player that plays nothing: the factory at the end hands out an object whose controls
 * ignore their input and whose getters report a fixed idle state at position 0 with no duration.
 * Only opening a source answers, with a failure.
 */
#include "audio/AudioPlayer.h"

namespace {

// Stands in until the platform player is built in: every source fails to open.
class UnavailableAudioPlayer final : public AudioPlayer {
public:
    void setSource(const QString&, const QString&, StatusCallback done) override {
        // The failure arrives before setSource returns, so callers must cope with it inside their
        // own call.
        if (done) done(Status::failure(QStringLiteral("Audio playback is not available")));
    }
    void play() override {}
    void pause() override {}
    void stop() override {}
    void seek(qint64) override {}
    void setSpeed(double) override {}
    void setPitch(double) override {}
    void setLoopOne(bool) override {}
    void setVolume(double) override {}
    void setPositionPeriod(int) override {}
    qint64 position() const override { return 0; }
    std::optional<qint64> duration() const override { return std::nullopt; }
    bool playing() const override { return false; }
    ProcessingState processingState() const override { return ProcessingState::idle; }
    void dispose() override {}
};

}  // namespace

std::unique_ptr<AudioPlayer> createProductionAudioPlayer() {
    return std::make_unique<UnavailableAudioPlayer>();
}
