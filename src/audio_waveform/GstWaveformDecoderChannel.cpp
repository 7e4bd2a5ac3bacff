#include "audio_waveform/GstWaveformDecoderChannel.h"

#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>
#include <gst/gst.h>

#include <QMetaObject>
#include <algorithm>
#include <cmath>

#include "audio/GstAudioPlayer.h"
#include "audio/PlayableAddress.h"

// Lives on the worker thread between jobs; only the worker touches it.
struct GstWaveformDecoderChannel::Decoder {
    GstElement* pipeline = nullptr;
    GstElement* convert = nullptr;
    GstElement* sink = nullptr;
    std::atomic<bool> cancelled{false};
    qint64 durationUs = 0;
    qint64 rate = 0;
    int channels = 0;
    qint64 step = 1;
    // The step being gathered across sample buffers.
    qint64 inStep = 0;
    float peak = 0.0f;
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

    static void onPadAdded(GstElement*, GstPad* pad, gpointer data) {
        auto* d = static_cast<Decoder*>(data);
        GstCaps* caps = gst_pad_get_current_caps(pad);
        if (!caps) caps = gst_pad_query_caps(pad, nullptr);
        const bool audio =
            caps &&
            g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "audio/");
        if (caps) gst_caps_unref(caps);
        if (!audio) return;
        GstPad* sinkPad = gst_element_get_static_pad(d->convert, "sink");
        if (!gst_pad_is_linked(sinkPad)) gst_pad_link(pad, sinkPad);
        gst_object_unref(sinkPad);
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

    Status open(const QString& address) {
        teardown();
        auto uri = playable_address::toUri(address);
        if (!uri.ok()) return Status::failure(uri.error);
        if (!GstAudioPlayer::ensureGstreamer())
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
        g_object_set(src, "uri", uri.value->toUtf8().constData(), nullptr);
        GstCaps* caps =
            gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, GST_AUDIO_NE(F32), "layout",
                                G_TYPE_STRING, "interleaved", nullptr);
        g_object_set(sink, "caps", caps, "sync", FALSE, "max-buffers", 16u, "drop", FALSE, nullptr);
        gst_caps_unref(caps);
        gst_bin_add_many(GST_BIN(pipeline), src, convert, sink, nullptr);
        if (!gst_element_link(convert, sink)) {
            teardown();
            return Status::failure(QStringLiteral("Could not build the decoder"));
        }
        g_signal_connect(src, "pad-added", G_CALLBACK(onPadAdded), this);
        if (gst_element_set_state(pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE ||
            gst_element_get_state(pipeline, nullptr, nullptr, 30 * GST_SECOND) !=
                GST_STATE_CHANGE_SUCCESS) {
            QString error = errorOnBus();
            teardown();
            return Status::failure(error.isEmpty() ? QStringLiteral("Could not open ") + address
                                                   : error);
        }
        gint64 ns = 0;
        durationUs =
            gst_element_query_duration(pipeline, GST_FORMAT_TIME, &ns) && ns > 0 ? ns / 1000 : 0;
        GstSample* preroll = gst_app_sink_pull_preroll(GST_APP_SINK(sink));
        if (preroll) {
            GstAudioInfo info;
            if (gst_audio_info_from_caps(&info, gst_sample_get_caps(preroll))) {
                rate = GST_AUDIO_INFO_RATE(&info);
                channels = GST_AUDIO_INFO_CHANNELS(&info);
            }
            gst_sample_unref(preroll);
        }
        step = WaveformDecoderChannel::sampleStep(double(durationUs) / 1e6);
        inStep = 0;
        peak = 0.0f;
        ended = false;
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        return Status::success();
    }

    Result<Buffer> next() {
        if (!sink || ended || channels <= 0) return Result<Buffer>::success(std::nullopt);
        std::vector<int> out;
        out.reserve(kValuesPerBuffer);
        while (int(out.size()) < kValuesPerBuffer && !cancelled) {
            GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 100 * GST_MSECOND);
            if (!sample) {
                if (gst_app_sink_is_eos(GST_APP_SINK(sink))) {
                    ended = true;
                    break;
                }
                const QString error = errorOnBus();
                if (!error.isEmpty()) return Result<Buffer>::failure(error);
                continue;
            }
            GstBuffer* buffer = gst_sample_get_buffer(sample);
            GstMapInfo map;
            if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                const auto* s = reinterpret_cast<const float*>(map.data);
                const size_t frames = map.size / sizeof(float) / size_t(channels);
                for (size_t f = 0; f < frames; ++f) {
                    for (int c = 0; c < channels; ++c)
                        peak = std::max(peak, std::fabs(s[f * size_t(channels) + size_t(c)]));
                    if (++inStep == step) {
                        out.push_back(int(std::lround(std::min(peak, 1.0f) * 32767.0f)));
                        inStep = 0;
                        peak = 0.0f;
                    }
                }
                gst_buffer_unmap(buffer, &map);
            }
            gst_sample_unref(sample);
        }
        if (ended && inStep > 0) {
            out.push_back(int(std::lround(std::min(peak, 1.0f) * 32767.0f)));
            inStep = 0;
        }
        if (out.empty()) return Result<Buffer>::success(std::nullopt);
        return Result<Buffer>::success(std::move(out));
    }
};

GstWaveformDecoderChannel::GstWaveformDecoderChannel()
    : _context(std::make_unique<QObject>()), _decoder(std::make_shared<Decoder>()) {
    _worker.setMaxThreadCount(1);
}

GstWaveformDecoderChannel::~GstWaveformDecoderChannel() {
    _decoder->cancelled = true;
    _worker.waitForDone();
    _context.reset();
    auto d = _decoder;
    d->teardown();
}

template <class Job>
void GstWaveformDecoderChannel::run(Job job) {
    std::shared_ptr<Decoder> d = _decoder;
    QObject* context = _context.get();
    _worker.start([d, context, job = std::move(job)]() mutable { job(*d, context); });
}

namespace {

// Hands a result back to the event loop; dropped when the channel is gone.
template <class Fn>
void answer(QObject* context, Fn fn) {
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

}  // namespace

void GstWaveformDecoderChannel::open(const QString& address, StatusCallback done) {
    _decoder->cancelled = false;
    run([address, done](Decoder& d, QObject* ctx) {
        Status s = d.open(address);
        answer(ctx, [done, s] {
            if (done) done(s);
        });
    });
}

void GstWaveformDecoderChannel::duration(ResultCallback<qint64> done) {
    run([done](Decoder& d, QObject* ctx) {
        auto r = d.pipeline && d.durationUs > 0
                     ? Result<qint64>::success(d.durationUs)
                     : Result<qint64>::failure(QStringLiteral("The track has no duration"));
        answer(ctx, [done, r] {
            if (done) done(r);
        });
    });
}

void GstWaveformDecoderChannel::sampleRate(ResultCallback<qint64> done) {
    run([done](Decoder& d, QObject* ctx) {
        auto r = d.pipeline && d.rate > 0
                     ? Result<qint64>::success(d.rate)
                     : Result<qint64>::failure(QStringLiteral("The track has no sample rate"));
        answer(ctx, [done, r] {
            if (done) done(r);
        });
    });
}

void GstWaveformDecoderChannel::next(ResultCallback<Buffer> done) {
    run([done](Decoder& d, QObject* ctx) {
        auto r = d.next();
        answer(ctx, [done, r = std::move(r)] {
            if (done) done(r);
        });
    });
}

void GstWaveformDecoderChannel::close(StatusCallback done) {
    // A pull under way gives up at once.
    _decoder->cancelled = true;
    run([done](Decoder& d, QObject* ctx) {
        d.teardown();
        answer(ctx, [done] {
            if (done) done(Status::success());
        });
    });
}
