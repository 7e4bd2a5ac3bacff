/*
 * Runs a decode as a chain of channel answers: duration, then sample rate, then one buffer after
 * another until the end, a failed read or the caller's stop. The length of the point list is
 * worked out before the first read and never changes, so the list can be drawn while pump fills
 * it. State for one run lives in a shared Loop that the callbacks keep alive, and a weak pointer
 * to _alive tells them whether the decoder still exists. open has to come before decode, and every
 * way out of a decode on a living decoder closes the channel.
 */
#include "audio_waveform/AudioWaveformDecoder.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>

#include "utilities/DebugPrint.h"

// State of one decode. filled never exceeds expected, and buffers counts reads so that progress is
// asked on every second one.
struct AudioWaveformDecoder::Loop {
    std::function<void()> start;
    std::function<bool()> progress;
    std::function<void()> done;
    qint64 expected = 0;
    qint64 filled = 0;
    qint64 buffers = 0;
    QElapsedTimer watch;
};

AudioWaveformDecoder::AudioWaveformDecoder() : _channel(WaveformDecoderChannel::create()) {}

AudioWaveformDecoder::AudioWaveformDecoder(std::unique_ptr<WaveformDecoderChannel> channel)
    : _channel(std::move(channel)) {}

// _alive is the last member and so is destroyed first: a callback that runs while _channel is
// being destroyed already finds its weak pointer expired.
AudioWaveformDecoder::~AudioWaveformDecoder() {
    *_alive = false;
}

void AudioWaveformDecoder::open(const QString& address, std::function<void()> done) {
    debugPrint(QStringLiteral("opening ") + address);
    std::weak_ptr<bool> alive = _alive;
    _channel->open(address, [alive, done = std::move(done)](const Status& s) {
        if (alive.expired()) return;
        if (!s.ok())
            debugPrint(s.error);
        else
            debugPrint(QStringLiteral("File opened"));
        if (done) done();
    });
}

// The callback does not touch the decoder, so done runs even if the decoder is gone by then; a
// done that needs the decoder must check for itself, as finish does.
void AudioWaveformDecoder::release(std::function<void()> done) {
    _channel->close([done = std::move(done)](const Status& s) {
        if (!s.ok()) debugPrint(s.error);
        if (done) done();
    });
}

void AudioWaveformDecoder::decode(std::function<void()> start, std::function<bool()> progress,
                                  std::function<void()> done,
                                  std::function<void(const QString&)> failed) {
    auto loop = std::make_shared<Loop>();
    loop->start = std::move(start);
    loop->progress = std::move(progress);
    loop->done = std::move(done);
    std::weak_ptr<bool> alive = _alive;
    // Shared exit for everything that goes wrong before the list exists. It closes the channel
    // without waiting for the answer, then reports the reason.
    auto fail = [this, alive, failed](const QString& why) {
        if (alive.expired()) return;
        debugPrint(QStringLiteral("No waveform: ") + why);
        release();
        if (failed) failed(why);
    };
    _channel->duration([this, alive, loop, fail](const Result<qint64>& d) {
        if (alive.expired()) return;
        if (!d.ok() || !d.value) {
            fail(d.error);
            return;
        }
        // The channel reports microseconds.
        const double seconds = double(*d.value) / 1'000'000.0;
        if (!(seconds > 0.0) || !std::isfinite(seconds)) {
            fail(QStringLiteral("the track has no duration"));
            return;
        }
        _duration = seconds;
        _channel->sampleRate([this, alive, loop, fail, seconds](const Result<qint64>& r) {
            if (alive.expired()) return;
            if (!r.ok() || !r.value) {
                fail(r.error);
                return;
            }
            const qint64 rate = *r.value;
            if (rate < 1 || rate > kMaxSampleRate) {
                fail(QStringLiteral("sample rate %1 is out of range").arg(rate));
                return;
            }
            debugPrint(QString::number(seconds) + QStringLiteral(" seconds"));
            // A 200 s track at 44100 Hz has 8820000 samples; the step is 20, so 441000 points are
            // expected. Both divisions round up so a partial last step keeps its point.
            const double samples = std::ceil(seconds * double(rate));
            const qint64 step = WaveformDecoderChannel::sampleStep(seconds);
            debugPrint(QStringLiteral("sample step ") + QString::number(step));
            const double expected = std::ceil(samples / double(step));
            // Tested while still a double, before the cast to qint64 and the allocation depend on
            // it.
            if (!std::isfinite(expected) || expected > double(kMaxPoints)) {
                fail(QStringLiteral("the track is too long for a waveform"));
                return;
            }
            loop->expected = qint64(expected);
            // A new list for each decode: holders of the previous one keep it unchanged. Points
            // not yet read are 0.
            _points = std::make_shared<std::vector<int>>(size_t(loop->expected), 0);
            // Called once points() returns the new list and before the first read.
            if (loop->start) loop->start();
            loop->watch.start();
            pump(loop);
        });
    });
}

// Reads one buffer, stores it and asks for the next only afterwards, so a decode has one read
// outstanding at a time.
void AudioWaveformDecoder::pump(std::shared_ptr<Loop> loop) {
    std::weak_ptr<bool> alive = _alive;
    _channel->next([this, alive, loop](const Result<WaveformDecoderChannel::Buffer>& b) {
        if (alive.expired()) return;
        // A failed read ends the track as its end would.
        if (!b.ok() || !b.value || !*b.value) {
            finish(loop);
            return;
        }
        const std::vector<int>& values = **b.value;
        std::vector<int>& points = *_points;
        // Values beyond the expected length are dropped. With 441000 expected and 440000 filled, a
        // buffer of 4096 adds 1000; later buffers add nothing, but reading goes on to the end.
        const qint64 room = loop->expected - loop->filled;
        const qint64 n = std::min<qint64>(room, qint64(values.size()));
        if (n > 0) std::copy_n(values.begin(), size_t(n), points.begin() + qsizetype(loop->filled));
        ++loop->buffers;
        // The buffer is already copied when progress runs, so the caller can draw it. An answer of
        // false closes the channel and ends the run with neither done nor failed called.
        if (loop->buffers % 2 == 0 && loop->progress && !loop->progress()) {
            loop->filled += n;
            release();
            return;
        }
        loop->filled += n;
        pump(loop);
    });
}

// A short track leaves the tail of the list at 0, since the list is not cut to filled.
void AudioWaveformDecoder::finish(std::shared_ptr<Loop> loop) {
    debugPrint(QStringLiteral("Length: ") + QString::number(loop->filled));
    debugPrint(QStringLiteral("expected length ") + QString::number(loop->expected) +
               QStringLiteral(", final length ") + QString::number(_points->size()));
    debugPrint(QStringLiteral("decode executed in ") + QString::number(loop->watch.elapsed()) +
               QStringLiteral(" ms"));
    std::weak_ptr<bool> alive = _alive;
    // done waits for the channel's close answer, and is skipped if the decoder was destroyed
    // meanwhile.
    release([alive, loop] {
        if (!alive.expired() && loop->done) loop->done();
    });
}
