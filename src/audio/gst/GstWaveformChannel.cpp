#include "audio/gst/GstWaveformChannel.h"

#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>
#include <gst/gst.h>

#include <QMetaObject>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/MpegAudioFrames.h"
#include "audio/gst/GstPlayerEngine.h"

namespace {

// The peak of n interleaved samples as a share of full scale, folded into peak. Eight
// lanes let the compiler keep several maxima in flight (in vector registers) instead of
// one serial chain.
float foldPeak(const float* s, size_t n, float peak) {
    float lane[8] = {peak, peak, peak, peak, peak, peak, peak, peak};
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        for (size_t k = 0; k < 8; ++k) {
            const float v = std::fabs(s[i + k]);
            lane[k] = v > lane[k] ? v : lane[k];
        }
    for (; i < n; ++i) {
        const float v = std::fabs(s[i]);
        lane[0] = v > lane[0] ? v : lane[0];
    }
    float m = lane[0];
    for (size_t k = 1; k < 8; ++k) m = lane[k] > m ? lane[k] : m;
    return m;
}

// 16-bit samples scale as GStreamer turns them into floats (s / 32768), so a file
// gives the same values whichever of the two formats reaches the sink.
float foldPeak(const qint16* s, size_t n, float peak) {
    int lane[16] = {};
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
        for (size_t k = 0; k < 16; ++k) {
            const int v = std::abs(int(s[i + k]));
            lane[k] = v > lane[k] ? v : lane[k];
        }
    for (; i < n; ++i) lane[0] = std::max(lane[0], std::abs(int(s[i])));
    const int m = *std::max_element(std::begin(lane), std::end(lane));
    return std::max(peak, float(m) / 32768.0f);
}

int toValue(float peak) {
    return int(std::lround(std::min(peak, 1.0f) * 32767.0f));
}

}  // namespace

// Opened and closed on the worker thread. The samples are turned into values on the
// pipeline's own streaming thread as they arrive (no copy of the samples, no hand-off
// of every buffer to another thread); the worker only collects the values.
struct GstWaveformChannel::Decoder {
    GstElement* pipeline = nullptr;
    GstElement* convert = nullptr;
    GstElement* sink = nullptr;
    std::atomic<bool> cancelled{false};
    qint64 durationUs = 0;
    qint64 rate = 0;
    int channels = 0;
    bool wide = true;  // 32-bit floats, else 16-bit samples
    qint64 step = 1;
    // While the length is not known yet, the frames are only counted, not folded.
    std::atomic<bool> measuring{false};
    std::atomic<qint64> measuredFrames{0};

    // Streaming thread only: the step being gathered across sample buffers.
    qint64 inStep = 0;
    float peak = 0.0f;
    bool passedFirst = false;
    std::vector<int> made;  // values of the buffer at hand, reused

    // Shared between the streaming thread and the worker.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> values;  // made and not handed out yet
    bool ended = false;

    ~Decoder() { teardown(); }

    void teardown() {
        if (pipeline) {
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
        }
        pipeline = nullptr;
        convert = nullptr;
        sink = nullptr;
    }

    // Wakes a worker waiting for values, so a cancel is seen at once.
    void wake() {
        std::lock_guard<std::mutex> lock(mutex);
        changed.notify_all();
    }

    static void onPadAdded(GstElement*, GstPad* pad, gpointer data) {
        linkAudioPad(pad, static_cast<Decoder*>(data)->convert);
    }

    static GstFlowReturn onSample(GstAppSink* appsink, gpointer data) {
        auto* d = static_cast<Decoder*>(data);
        GstSample* sample = gst_app_sink_pull_sample(appsink);
        if (!sample) return GST_FLOW_OK;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            d->fold(map.data, map.size);
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
        return d->cancelled ? GST_FLOW_FLUSHING : GST_FLOW_OK;
    }

    // Every buffer after the first is folded where it enters the sink and goes no
    // further: the sink would only queue it for a pull. The first one prerolls the
    // sink (it tells the sample format) and is folded when the sink renders it.
    static GstPadProbeReturn onBuffer(GstPad*, GstPadProbeInfo* info, gpointer data) {
        auto* d = static_cast<Decoder*>(data);
        if (!d->passedFirst) {
            d->passedFirst = true;
            return GST_PAD_PROBE_OK;
        }
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        GstMapInfo map;
        if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            d->fold(map.data, map.size);
            gst_buffer_unmap(buffer, &map);
        }
        return GST_PAD_PROBE_DROP;
    }

    static void onEos(GstAppSink*, gpointer data) {
        auto* d = static_cast<Decoder*>(data);
        if (d->measuring) {
            d->publish(true);
            return;
        }
        if (d->inStep > 0) d->made.push_back(toValue(d->peak));
        d->inStep = 0;
        d->peak = 0.0f;
        d->publish(true);
    }

    // Folds interleaved samples into values of one step of frames each.
    void fold(const guint8* data, size_t bytes) {
        if (measuring) {
            measuredFrames += qint64(bytes / (wide ? sizeof(float) : sizeof(qint16)) /
                                     size_t(std::max(1, channels)));
            return;
        }
        if (wide)
            fold(reinterpret_cast<const float*>(data), bytes / sizeof(float));
        else
            fold(reinterpret_cast<const qint16*>(data), bytes / sizeof(qint16));
        publish(false);
    }

    template <class Sample>
    void fold(const Sample* s, size_t count) {
        const size_t width = size_t(channels);
        size_t frames = count / width;
        const size_t stepFrames = size_t(step);
        while (frames > 0) {
            const size_t take = std::min(frames, stepFrames - size_t(inStep));
            peak = foldPeak(s, take * width, peak);
            s += take * width;
            frames -= take;
            inStep += qint64(take);
            if (inStep == step) {
                made.push_back(toValue(peak));
                inStep = 0;
                peak = 0.0f;
            }
        }
    }

    void publish(bool end) {
        if (made.empty() && !end) return;
        std::lock_guard<std::mutex> lock(mutex);
        const bool wasShort = values.size() < size_t(kValuesPerBuffer);
        values.insert(values.end(), made.begin(), made.end());
        made.clear();
        if (end) ended = true;
        if (end || (wasShort && values.size() >= size_t(kValuesPerBuffer))) changed.notify_all();
    }

    QString errorOnBus() {
        GstBus* bus = gst_element_get_bus(pipeline);
        QString text;
        while (GstMessage* msg = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
            GError* err = nullptr;
            gst_message_parse_error(msg, &err, nullptr);
            if (text.isEmpty() && err) text = QString::fromUtf8(err->message);
            if (err) g_error_free(err);
            gst_message_unref(msg);
        }
        gst_object_unref(bus);
        return text;
    }

    qint64 queryDuration() {
        gint64 ns = 0;
        return gst_element_query_duration(pipeline, GST_FORMAT_TIME, &ns) && ns > 0 ? ns / 1000 : 0;
    }

    // A file that does not state its length (an MP3 without a Xing or Info header, a
    // stream) has one once its parser has estimated it from the frames it has read, or,
    // failing that, once it has played to its end: the frames are run through, only
    // counted, until either, and decoding then starts over with the length known.
    Status measure(const QString& address) {
        measuring = true;
        measuredFrames = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            values.clear();
            ended = false;
        }
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        qint64 found = 0;
        QString error;
        {
            std::unique_lock<std::mutex> lock(mutex);
            while (!ended && !cancelled) {
                changed.wait_for(lock, std::chrono::milliseconds(20));
                lock.unlock();
                found = queryDuration();
                error = errorOnBus();
                lock.lock();
                if (found > 0 || !error.isEmpty()) break;
            }
        }
        const qint64 frames = measuredFrames;
        measuring = false;
        if (cancelled) return Status::failure(QStringLiteral("Cancelled"));
        if (found <= 0 && error.isEmpty() && rate > 0)
            found = qint64(double(frames) * 1e6 / double(rate));
        if (found <= 0)
            return Status::failure(error.isEmpty() ? QStringLiteral("The track has no duration")
                                                   : error);
        Status again = build(address);
        if (!again.ok()) return again;
        if (durationUs <= 0) durationUs = found;
        return Status::success();
    }

    Status open(const QString& address) {
        Status built = build(address);
        if (!built.ok() || channels <= 0) return built;
        // A local MPEG audio file's frames tell its length; what the parser says before
        // it has read them all is a guess from the first ones' bitrate.
        if (address.startsWith(QLatin1String("file:"))) {
            const qint64 us = mpeg_audio::measureLengthUs(QUrl(address).toLocalFile(), &cancelled);
            if (cancelled) {
                teardown();
                return Status::failure(QStringLiteral("Cancelled"));
            }
            if (us > 0) durationUs = us;
        }
        if (durationUs <= 0) {
            Status measured = measure(address);
            if (!measured.ok()) {
                teardown();
                return measured;
            }
        }
        return start();
    }

    // Waits for the preroll in short slices, so a cancel (the page going) is seen while a
    // stream stalls; gives up after 30 s as before.
    bool prerolled() {
        for (int slice = 0; slice < 600; ++slice) {
            if (cancelled) return false;
            switch (gst_element_get_state(pipeline, nullptr, nullptr, 50 * GST_MSECOND)) {
                case GST_STATE_CHANGE_SUCCESS:
                    return true;
                case GST_STATE_CHANGE_ASYNC:
                    continue;
                default:
                    return false;
            }
        }
        return false;
    }

    // Builds the pipeline and prerolls it: the sample format is known then, the length
    // only where the file states it.
    Status build(const QString& address) {
        teardown();
        if (!ensureGstreamer())
            return Status::failure(QStringLiteral("GStreamer is not available"));
        pipeline = gst_pipeline_new("waveform");
        GstElement* src = gst_element_factory_make("uridecodebin", nullptr);
        convert = gst_element_factory_make("audioconvert", nullptr);
        sink = gst_element_factory_make("appsink", nullptr);
        if (!src || !convert || !sink) {
            for (GstElement* e : {src, convert, sink})
                if (e) gst_object_unref(e);
            convert = sink = nullptr;
            teardown();
            return Status::failure(QStringLiteral("GStreamer decoding elements are missing"));
        }
        g_object_set(src, "uri", address.toUtf8().constData(), nullptr);
        // Floats, or 16-bit samples where the file has them: then nothing converts them.
        GstCaps* caps = gst_caps_from_string("audio/x-raw, format=(string){ " GST_AUDIO_NE(
            F32) ", " GST_AUDIO_NE(S16) " }, layout=(string)interleaved");
        g_object_set(sink, "caps", caps, "sync", FALSE, nullptr);
        gst_caps_unref(caps);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &Decoder::onSample;
        callbacks.eos = &Decoder::onEos;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        passedFirst = false;
        GstPad* sinkPad = gst_element_get_static_pad(sink, "sink");
        gst_pad_add_probe(sinkPad, GST_PAD_PROBE_TYPE_BUFFER, &Decoder::onBuffer, this, nullptr);
        gst_object_unref(sinkPad);
        gst_bin_add_many(GST_BIN(pipeline), src, convert, sink, nullptr);
        if (!gst_element_link(convert, sink)) {
            teardown();
            return Status::failure(QStringLiteral("Could not build the decoder"));
        }
        g_signal_connect(src, "pad-added", G_CALLBACK(onPadAdded), this);
        if (gst_element_set_state(pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE ||
            !prerolled()) {
            QString error = cancelled ? QStringLiteral("Cancelled") : errorOnBus();
            teardown();
            return Status::failure(error.isEmpty() ? QStringLiteral("Could not open ") + address
                                                   : error);
        }
        durationUs = queryDuration();
        channels = 0;
        rate = 0;
        GstSample* preroll = gst_app_sink_pull_preroll(GST_APP_SINK(sink));
        if (preroll) {
            GstAudioInfo info;
            if (gst_audio_info_from_caps(&info, gst_sample_get_caps(preroll))) {
                rate = GST_AUDIO_INFO_RATE(&info);
                channels = GST_AUDIO_INFO_CHANNELS(&info);
                wide = GST_AUDIO_INFO_FORMAT(&info) != GST_AUDIO_FORMAT_S16;
            }
            gst_sample_unref(preroll);
        }
        return Status::success();
    }

    // Samples flow (and are folded) only once the step and width are known.
    Status start() {
        step = WaveformDecoderChannel::sampleStep(double(durationUs) / 1e6);
        inStep = 0;
        peak = 0.0f;
        made.clear();
        made.reserve(size_t(kValuesPerBuffer));
        {
            std::lock_guard<std::mutex> lock(mutex);
            values.clear();
            ended = false;
        }
        if (channels > 0) gst_element_set_state(pipeline, GST_STATE_PLAYING);
        return Status::success();
    }

    Result<Buffer> next() {
        if (!sink || channels <= 0) return Result<Buffer>::success(std::nullopt);
        std::vector<int> out;
        {
            std::unique_lock<std::mutex> lock(mutex);
            while (values.size() < size_t(kValuesPerBuffer) && !ended && !cancelled) {
                if (changed.wait_for(lock, std::chrono::milliseconds(100)) ==
                    std::cv_status::timeout) {
                    lock.unlock();
                    const QString error = errorOnBus();
                    if (!error.isEmpty()) return Result<Buffer>::failure(error);
                    lock.lock();
                }
            }
            const size_t n = std::min(values.size(), size_t(kValuesPerBuffer));
            out.assign(values.begin(), values.begin() + qsizetype(n));
            values.erase(values.begin(), values.begin() + qsizetype(n));
        }
        if (out.empty()) return Result<Buffer>::success(std::nullopt);
        return Result<Buffer>::success(std::move(out));
    }
};

// One serial worker per channel, on a thread of its own that is never waited for: the
// channel going clears what is queued, cancels what runs and leaves the teardown as the
// last job. Answers go to the channel's context only while it is there (the lock keeps
// it from going mid-post).
struct GstWaveformChannel::Worker {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> jobs;
    bool quit = false;
    bool started = false;

    std::mutex replyMutex;
    QObject* replyTo = nullptr;

    void post(std::function<void()> job, const std::shared_ptr<Worker>& self) {
        std::lock_guard<std::mutex> lock(mutex);
        jobs.push_back(std::move(job));
        if (!started) {
            started = true;
            std::thread([self] { self->loop(); }).detach();
        }
        changed.notify_one();
    }

    void loop() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [this] { return quit || !jobs.empty(); });
                if (jobs.empty()) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job();
        }
    }

    // Hands a result back to the event loop; dropped when the channel is gone.
    template <class Callback, class Value>
    void answer(Callback done, Value value) {
        std::lock_guard<std::mutex> lock(replyMutex);
        if (!replyTo || !done) return;
        QMetaObject::invokeMethod(
            replyTo, [done = std::move(done), value = std::move(value)] { done(value); },
            Qt::QueuedConnection);
    }
};

GstWaveformChannel::GstWaveformChannel()
    : _context(std::make_unique<QObject>()),
      _decoder(std::make_shared<Decoder>()),
      _worker(std::make_shared<Worker>()) {
    _worker->replyTo = _context.get();
}

GstWaveformChannel::~GstWaveformChannel() {
    {
        std::lock_guard<std::mutex> lock(_worker->replyMutex);
        _worker->replyTo = nullptr;
    }
    _decoder->cancelled = true;
    _decoder->wake();
    std::shared_ptr<Decoder> d = _decoder;
    bool running = false;
    {
        std::lock_guard<std::mutex> lock(_worker->mutex);
        _worker->jobs.clear();
        running = _worker->started;
        if (running) _worker->jobs.push_back([d] { d->teardown(); });
        _worker->quit = true;
        _worker->changed.notify_one();
    }
    if (!running) d->teardown();
}

template <class Job>
void GstWaveformChannel::run(Job job) {
    std::shared_ptr<Decoder> d = _decoder;
    std::shared_ptr<Worker> w = _worker;
    _worker->post([d, w, job = std::move(job)]() mutable { job(*d, *w); }, w);
}

namespace {

// A property of the open track, or the failure that says it has none.
Result<qint64> trackProperty(const bool open, const qint64 value, const char* missing) {
    return open && value > 0 ? Result<qint64>::success(value)
                             : Result<qint64>::failure(QString::fromLatin1(missing));
}

}  // namespace

void GstWaveformChannel::open(const QString& address, StatusCallback done) {
    _decoder->cancelled = false;
    run([address, done](Decoder& d, Worker& w) { w.answer(done, d.open(address)); });
}

void GstWaveformChannel::duration(ResultCallback<qint64> done) {
    run([done](Decoder& d, Worker& w) {
        w.answer(done,
                 trackProperty(d.pipeline != nullptr, d.durationUs, "The track has no duration"));
    });
}

void GstWaveformChannel::sampleRate(ResultCallback<qint64> done) {
    run([done](Decoder& d, Worker& w) {
        w.answer(done,
                 trackProperty(d.pipeline != nullptr, d.rate, "The track has no sample rate"));
    });
}

void GstWaveformChannel::next(ResultCallback<Buffer> done) {
    run([done](Decoder& d, Worker& w) { w.answer(done, d.next()); });
}

void GstWaveformChannel::close(StatusCallback done) {
    // A wait for values under way gives up at once.
    _decoder->cancelled = true;
    _decoder->wake();
    run([done](Decoder& d, Worker& w) {
        d.teardown();
        w.answer(done, Status::success());
    });
}
