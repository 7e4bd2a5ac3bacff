/*
 * Forwards each request to the channel made by the audio module, or answers it itself when there
 * is none. Its own answers go through the event loop, so callers see the same order of events
 * either way: the request returns first, the answer follows.
 */
#include "audio_waveform/GstWaveformDecoderChannel.h"

#include "audio/GstAudioPlayer.h"
#include "audio/PlayableAddress.h"

// module() gets _problem to fill in; that text is the error in the fallback answers below.
GstWaveformDecoderChannel::GstWaveformDecoderChannel() {
    if (AudioModule* m = GstAudioPlayer::module(&_problem)) _channel = m->createWaveformChannel();
}

GstWaveformDecoderChannel::~GstWaveformDecoderChannel() = default;

template <class Callback, class Value>
void GstWaveformDecoderChannel::answerLater(Callback done, Value value) {
    if (!done) return;
    // The queued call is bound to _context, so Qt discards it if the channel is destroyed before
    // the event loop reaches it.
    QMetaObject::invokeMethod(
        _context.get(), [done = std::move(done), value = std::move(value)] { done(value); },
        Qt::QueuedConnection);
}

void GstWaveformDecoderChannel::open(const QString& address, StatusCallback done) {
    if (!_channel) return answerLater(std::move(done), Status::failure(_problem));
    // The module's channel is given a URI, so an address that cannot be turned into one fails here
    // and never reaches it.
    auto uri = playable_address::toUri(address);
    if (!uri.ok()) {
        // What was open before is let go, as any open does.
        _channel->close({});
        return answerLater(std::move(done), Status::failure(uri.error));
    }
    _channel->open(*uri.value, std::move(done));
}

void GstWaveformDecoderChannel::duration(ResultCallback<qint64> done) {
    if (_channel)
        _channel->duration(std::move(done));
    else
        answerLater(std::move(done), Result<qint64>::failure(_problem));
}

void GstWaveformDecoderChannel::sampleRate(ResultCallback<qint64> done) {
    if (_channel)
        _channel->sampleRate(std::move(done));
    else
        answerLater(std::move(done), Result<qint64>::failure(_problem));
}

void GstWaveformDecoderChannel::next(ResultCallback<Buffer> done) {
    if (_channel)
        _channel->next(std::move(done));
    else
        answerLater(std::move(done), Result<Buffer>::failure(_problem));
}

// With no channel there is nothing to close, so this succeeds, and a release after a failed open
// prints no second error.
void GstWaveformDecoderChannel::close(StatusCallback done) {
    if (_channel)
        _channel->close(std::move(done));
    else
        answerLater(std::move(done), Status::success());
}
