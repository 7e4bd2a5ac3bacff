#include "audio/gst/GstPlayerEngine.h"

#include <gst/gst.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent>
#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

#include "audio/MpegAudioFrames.h"
#include "audio/gst/GstDurationProbe.h"
// The bus hands every message to its sync handler on the thread that posts it, and
// only then puts it in the bus's own queue. Draining that queue from the event loop on
// a nudge from the handler can run before the message is in it, and the message then
// waits until something else drains the bus: with no position ticks (a paused player,
// a player still loading, a period of 0) that is never, and an end of stream or a
// preroll is lost. So the handler takes the message itself into a queue of ours, and
// the event loop is nudged only after it is there.
struct GstPlayerEngine::Link {
    std::mutex mutex;
    GstPlayerEngine* player = nullptr;
    std::deque<GstMessage*> messages;
    bool drainQueued = false;

    ~Link() {
        for (GstMessage* m : messages) gst_message_unref(m);
    }
    GstMessage* pop() {
        std::lock_guard<std::mutex> lock(mutex);
        if (messages.empty()) {
            drainQueued = false;
            return nullptr;
        }
        GstMessage* m = messages.front();
        messages.pop_front();
        return m;
    }
};

namespace {

QString& deviceSinkForTests() {
    static QString factory;
    return factory;
}
bool g_noOutputTold = false;

// True when every element that renders is a fake sink: with no audio device that can
// be opened, the automatic choice of sink falls back to one and plays in silence.
bool rendersSilently(GstElement* pipeline) {
    bool anySink = false, allFake = true;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    for (bool done = false; !done;) {
        switch (gst_iterator_next(it, &item)) {
            case GST_ITERATOR_OK: {
                auto* e = GST_ELEMENT(g_value_get_object(&item));
                if (!GST_IS_BIN(e) && GST_OBJECT_FLAG_IS_SET(e, GST_ELEMENT_FLAG_SINK)) {
                    anySink = true;
                    GstElementFactory* f = gst_element_get_factory(e);
                    const char* name =
                        f ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(f)) : nullptr;
                    if (g_strcmp0(name, "fakesink") != 0 && g_strcmp0(name, "fakeaudiosink") != 0)
                        allFake = false;
                }
                g_value_reset(&item);
                break;
            }
            case GST_ITERATOR_RESYNC:
                gst_iterator_resync(it);
                anySink = false;
                allFake = true;
                break;
            default:
                done = true;
        }
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return anySink && allFake;
}

QString errorText(GstMessage* msg) {
    GError* err = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(msg, &err, &debug);
    QString text = err ? QString::fromUtf8(err->message) : QStringLiteral("GStreamer error");
    if (err) g_error_free(err);
    g_free(debug);
    return text;
}

GstElement* make(const char* factory, QString* error) {
    GstElement* e = gst_element_factory_make(factory, nullptr);
    if (!e && error && error->isEmpty())
        *error = QStringLiteral("GStreamer element %1 is missing").arg(QLatin1String(factory));
    return e;
}

// Chains elements inside bin and gives the bin ghost pads at both ends.
bool chainInBin(GstElement* bin, std::initializer_list<GstElement*> elements, bool sinkOnly) {
    GstElement* prev = nullptr;
    GstElement* first = nullptr;
    for (GstElement* e : elements) {
        gst_bin_add(GST_BIN(bin), e);
        if (prev && !gst_element_link(prev, e)) return false;
        if (!first) first = e;
        prev = e;
    }
    GstPad* sink = gst_element_get_static_pad(first, "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", sink));
    gst_object_unref(sink);
    if (!sinkOnly) {
        GstPad* src = gst_element_get_static_pad(prev, "src");
        gst_element_add_pad(bin, gst_ghost_pad_new("src", src));
        gst_object_unref(src);
    }
    return true;
}

// Keeps what the fake sink renders (never the preroll buffer, as a device would not
// play it either).
void onHandoff(GstElement*, GstBuffer* buffer, GstPad* pad, gpointer data) {
    auto* capture = static_cast<GstPlayerEngine::Output::Capture*>(data);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
    std::lock_guard<std::mutex> lock(capture->mutex);
    if (capture->rate == 0) {
        if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
            gint rate = 0;
            gst_structure_get_int(gst_caps_get_structure(caps, 0), "rate", &rate);
            capture->rate = rate;
            gst_caps_unref(caps);
        }
    }
    const auto* f = reinterpret_cast<const float*>(map.data);
    capture->samples.insert(capture->samples.end(), f, f + map.size / sizeof(float));
    gst_buffer_unmap(buffer, &map);
}

bool wanted(GstMessage* msg) {
    switch (GST_MESSAGE_TYPE(msg)) {
        case GST_MESSAGE_ERROR:
        case GST_MESSAGE_ASYNC_DONE:
        case GST_MESSAGE_EOS:
        case GST_MESSAGE_DURATION_CHANGED:
        case GST_MESSAGE_BUFFERING:
            return true;
        case GST_MESSAGE_ELEMENT:
            return gst_message_has_name(msg, "http-headers");
        default:
            return false;
    }
}

// Keeps what the player handles and drops the rest (state changes of every element,
// stream status, tags), so nothing piles up on the bus and the event loop is woken
// only for what matters, once per batch.
GstBusSyncReply onBusMessage(GstBus*, GstMessage* msg, gpointer data) {
    if (!wanted(msg)) return GST_BUS_DROP;
    auto* link = static_cast<GstPlayerEngine::Link*>(data);
    std::lock_guard<std::mutex> lock(link->mutex);
    if (!link->player) return GST_BUS_DROP;
    link->messages.push_back(gst_message_ref(msg));
    if (!link->drainQueued) {
        link->drainQueued = true;
        QMetaObject::invokeMethod(link->player, "drainBus", Qt::QueuedConnection);
    }
    return GST_BUS_DROP;
}

// A web source whose server takes no range requests answers that it cannot seek, so a
// demuxer reads it straight through instead of asking for its end (which the server
// would answer with the whole file again, and the stream would fail).
GstPadProbeReturn answerNotSeekable(GstPad*, GstPadProbeInfo* info, gpointer) {
    GstQuery* q = GST_PAD_PROBE_INFO_QUERY(info);
    if (!q || GST_QUERY_TYPE(q) != GST_QUERY_SEEKING) return GST_PAD_PROBE_OK;
    GstFormat format = GST_FORMAT_UNDEFINED;
    gst_query_parse_seeking(q, &format, nullptr, nullptr, nullptr);
    gst_query_set_seeking(q, format, FALSE, 0, -1);
    return GST_PAD_PROBE_HANDLED;
}

void onSourceSetup(GstElement*, GstElement* source, gpointer) {
    GstPad* pad = gst_element_get_static_pad(source, "src");
    if (!pad) return;
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_QUERY_UPSTREAM, answerNotSeekable, nullptr, nullptr);
    gst_object_unref(pad);
}

bool isResourceSeekError(GstMessage* msg) {
    GError* err = nullptr;
    gst_message_parse_error(msg, &err, nullptr);
    const bool seek =
        err && err->domain == GST_RESOURCE_ERROR && err->code == GST_RESOURCE_ERROR_SEEK;
    if (err) g_error_free(err);
    return seek;
}

bool isWeb(const QString& uri) {
    return uri.startsWith(QLatin1String("http:")) || uri.startsWith(QLatin1String("https:"));
}

}  // namespace

namespace {
void (*g_moduleLog)(const QString&) = nullptr;
}  // namespace

void gstLog(const QString& line) {
    if (g_moduleLog) g_moduleLog(line);
}

void setGstLog(void (*log)(const QString&)) {
    g_moduleLog = log;
}

void linkAudioPad(GstPad* pad, GstElement* target) {
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps) caps = gst_pad_query_caps(pad, nullptr);
    const bool audio =
        caps && g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "audio/");
    if (caps) gst_caps_unref(caps);
    if (!audio) return;
    GstPad* sinkPad = gst_element_get_static_pad(target, "sink");
    if (!gst_pad_is_linked(sinkPad)) gst_pad_link(pad, sinkPad);
    gst_object_unref(sinkPad);
}

bool ensureGstreamer() {
    static const bool ok = [] {
        GError* err = nullptr;
        if (!gst_init_check(nullptr, nullptr, &err)) {
            gstLog(QStringLiteral("GStreamer could not start: ") +
                   (err ? QString::fromUtf8(err->message) : QString()));
            if (err) g_error_free(err);
            return false;
        }
        return true;
    }();
    return ok;
}

namespace {

enum class GstStart { notStarted, starting, done };
GstStart g_gstStart = GstStart::notStarted;
std::vector<std::function<void()>>& gstWaiting() {
    static std::vector<std::function<void()>> w;
    return w;
}

}  // namespace

bool GstPlayerEngine::gstreamerReady() {
    return g_gstStart == GstStart::done || gst_is_initialized();
}

void GstPlayerEngine::startGstreamer(std::function<void()> then) {
    gstWaiting().push_back(std::move(then));
    if (g_gstStart == GstStart::starting) return;
    g_gstStart = GstStart::starting;
    auto* app = QCoreApplication::instance();
    (void)QtConcurrent::run([app] {
        ensureGstreamer();
        QMetaObject::invokeMethod(
            app,
            [] {
                g_gstStart = GstStart::done;
                std::vector<std::function<void()>> waiting;
                waiting.swap(gstWaiting());
                for (auto& w : waiting) w();
            },
            Qt::QueuedConnection);
    });
}

GstPlayerEngine::GstPlayerEngine(AudioEngineHost* host, Output output)
    : _host(host), _output(std::move(output)) {}

GstPlayerEngine::~GstPlayerEngine() {
    teardown();
}

void GstPlayerEngine::cancelTicks() {
    if (_stopTicks) _stopTicks();
    _stopTicks = nullptr;
}

void GstPlayerEngine::teardown() {
    cancelTicks();
    cancelProbe();
    if (_link) {
        {
            std::lock_guard<std::mutex> lock(_link->mutex);
            _link->player = nullptr;
        }
    }
    if (_bus) {
        gst_bus_set_sync_handler(_bus, nullptr, nullptr, nullptr);
        gst_object_unref(_bus);
        _bus = nullptr;
    }
    if (_pipeline) {
        gst_element_set_state(_pipeline, GST_STATE_NULL);
        gst_object_unref(_pipeline);
        _pipeline = nullptr;
        _pitch = nullptr;
    }
    // The link is freed by the bus's destroy notify; without a bus it is ours.
    _link = nullptr;
    _prerolled = false;
    _buffering = false;
    _pendingSeek.reset();
    _seekTarget.reset();
    forgetAnchor(true);
}

bool GstPlayerEngine::buildPipeline(QString* error) {
    _pipeline = make("playbin", error);
    if (!_pipeline) return false;
    // Audio only: no video or subtitle branches.
    gint flags = 0;
    g_object_get(_pipeline, "flags", &flags, nullptr);
    flags &= ~(0x1 | 0x4);  // video, text
    g_object_set(_pipeline, "flags", flags, nullptr);

    GstElement* filter = gst_bin_new("tempo-pitch");
    GstElement* conv1 = make("audioconvert", error);
    GstElement* tempo = make("scaletempo", error);
    GstElement* conv2 = make("audioconvert", error);
    GstElement* pitch = make("pitch", error);
    GstElement* conv3 = make("audioconvert", error);
    if (!conv1 || !tempo || !conv2 || !pitch || !conv3 ||
        !chainInBin(filter, {conv1, tempo, conv2, pitch, conv3}, false)) {
        for (GstElement* e : {conv1, tempo, conv2, pitch, conv3})
            if (e && !GST_OBJECT_PARENT(e)) gst_object_unref(e);
        gst_object_unref(filter);
        if (error->isEmpty()) *error = QStringLiteral("Could not build the audio filter");
        return false;
    }
    _pitch = pitch;
    g_object_set(_pipeline, "audio-filter", filter, nullptr);

    if (_output.kind == Output::Kind::fakeSink) {
        GstElement* sinkBin = gst_bin_new("output");
        GstElement* conv = make("audioconvert", error);
        GstElement* caps = make("capsfilter", error);
        GstElement* sink = make("fakesink", error);
        if (!conv || !caps || !sink || !chainInBin(sinkBin, {conv, caps, sink}, true)) {
            for (GstElement* e : {conv, caps, sink})
                if (e && !GST_OBJECT_PARENT(e)) gst_object_unref(e);
            gst_object_unref(sinkBin);
            if (error->isEmpty()) *error = QStringLiteral("Could not build the audio output");
            return false;
        }
        GstCaps* mono = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "F32LE",
                                            "channels", G_TYPE_INT, 1, nullptr);
        g_object_set(caps, "caps", mono, nullptr);
        gst_caps_unref(mono);
        g_object_set(sink, "sync", gboolean(_output.sync), nullptr);
        if (_output.capture) {
            g_object_set(sink, "signal-handoffs", TRUE, nullptr);
            g_signal_connect(sink, "handoff", G_CALLBACK(onHandoff), _output.capture.get());
        }
        g_object_set(_pipeline, "audio-sink", sinkBin, nullptr);
    }
    if (_output.kind == Output::Kind::device && !deviceSinkForTests().isEmpty()) {
        GstElement* sink =
            gst_element_factory_make(deviceSinkForTests().toUtf8().constData(), nullptr);
        if (sink) g_object_set(_pipeline, "audio-sink", sink, nullptr);
    }
    g_object_set(_pipeline, "volume", _volume, nullptr);
    g_object_set(_pitch, "pitch", gfloat(_pitchFactor), nullptr);

    _pipelineNoSeek = _noSeek;
    if (_noSeek) g_signal_connect(_pipeline, "source-setup", G_CALLBACK(onSourceSetup), nullptr);

    _link = new Link;
    _link->player = this;
    _bus = gst_element_get_bus(_pipeline);
    gst_bus_set_sync_handler(_bus, onBusMessage, _link,
                             [](gpointer p) { delete static_cast<Link*>(p); });
    return true;
}

void GstPlayerEngine::setSource(const QString& address, const QString& uri, const QString& tag,
                                StatusCallback done) {
    if (_disposed) return;
    teardown();
    _pendingDone = nullptr;
    // A new source, or the same one opened again to read it without seeking.
    if (address != _address || uri != _uri || !_noSeek) {
        const bool was = _noSeek;
        _noSeek = false;
        _cannotSeekTold = false;
        if (was) _host->reportSeekable(true);
    }
    _address = address;
    _duration.reset();
    _durationOutrun = false;
    _durationMeasured = false;
    _measuring = false;
    _lastReported = -1;
    _tag = tag;
    setState(ProcessingState::idle);
    // An empty URI only lets go of the source (the program refused the address).
    if (uri.isEmpty()) return;

    if (!gstreamerReady()) {
        // The first start in a new home builds GStreamer's plugin registry, which can
        // take seconds: it runs on a worker so the window can show the loading state.
        QPointer<GstPlayerEngine> self(this);
        const quint64 generation = ++_openGeneration;
        startGstreamer([self, generation, address, uri, tag, done = std::move(done)]() mutable {
            if (!self || self->_disposed || self->_openGeneration != generation) return;
            self->setSource(address, uri, tag, std::move(done));
        });
        setState(ProcessingState::loading);
        return;
    }
    ++_openGeneration;
    QString error;
    if (!ensureGstreamer() || !buildPipeline(&error)) {
        if (error.isEmpty()) error = QStringLiteral("GStreamer is not available");
        gstLog(error);
        teardown();
        if (done) done(Status::failure(error));
        return;
    }
    g_object_set(_pipeline, "uri", uri.toUtf8().constData(), nullptr);
    _uri = uri;
    _pendingDone = std::move(done);
    measureMpegLength();
    setState(ProcessingState::loading);
    if (gst_element_set_state(_pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        // The error message on the bus says why; drainBus reports it.
        drainBus();
        if (_pendingDone) failLoading(QStringLiteral("Could not open ") + address);
    }
}

void GstPlayerEngine::failLoading(const QString& error) {
    auto done = std::move(_pendingDone);
    _pendingDone = nullptr;
    gstLog(QStringLiteral("Audio player [%1]: %2").arg(_tag, error));
    teardown();
    setState(ProcessingState::idle);
    if (done) done(Status::failure(error));
}

void GstPlayerEngine::drainBus() {
    // A handled message may tear the pipeline down (a failed load) and with it the link.
    while (_link) {
        GstMessage* msg = _link->pop();
        if (!msg) break;
        handleMessage(msg);
        gst_message_unref(msg);
    }
}

void GstPlayerEngine::handleMessage(GstMessage* msg) {
    switch (GST_MESSAGE_TYPE(msg)) {
        case GST_MESSAGE_ERROR: {
            const QString text = errorText(msg);
            if (_pendingDone && !_pipelineNoSeek && isWeb(_uri) && isResourceSeekError(msg)) {
                // The demuxer asked for another part of the file (an Ogg's end, to find
                // its length) and the server sent the whole file again: read it through.
                gstLog(QStringLiteral("Audio player [%1]: the server takes no range requests; "
                                      "opening it again to play without seeking")
                           .arg(_tag));
                markNoSeek();
                auto done = std::move(_pendingDone);
                _pendingDone = nullptr;
                setSource(_address, _uri, _tag, std::move(done));
                break;
            }
            if (_pendingDone) {
                failLoading(text);
            } else {
                gstLog(QStringLiteral("Audio player [%1]: %2").arg(_tag, text));
                // A stream that stalls is asked for again from where it stopped; a server
                // that takes no range requests refuses, and the words of that refusal
                // ("does not support seeking") are not what happened to the user.
                _host->reportError(
                    isWeb(_uri) && isResourceSeekError(msg)
                        ? QStringLiteral("the connection to its server broke, and that server "
                                         "cannot send it on from where it stopped")
                        : text);
            }
            break;
        }
        case GST_MESSAGE_ASYNC_DONE:
            if (!_prerolled) {
                onPrerolled();
            } else if (_seekTarget) {
                _seekTarget.reset();
                forgetAnchor(false);
                onTick();
            }
            break;
        case GST_MESSAGE_EOS: {
            // Where the stream ended, also when no tick saw it run past an estimated
            // length (no position period, or the end came between two ticks).
            gint64 endNs = 0;
            const qint64 queried =
                gst_element_query_position(_pipeline, GST_FORMAT_TIME, &endNs) && endNs > 0
                    ? endNs / 1000
                    : -1;
            const qint64 end = std::max({_lastReported, _tickFloor, queried});
            if (!_duration || _durationOutrun || end > *_duration + kOutrunUs) {
                // The stream has told its length by ending; the estimate is not taken again.
                if (_duration && end > *_duration + kOutrunUs) _durationOutrun = true;
                if (end > 0 && _duration != end) {
                    _duration = end;
                    _host->reportDuration(end);
                }
            }
            if (_loopOne && _duration && !_noSeek) {
                doSeek(0, _speed);
            } else {
                const quint64 seeksBefore = _seekCount;
                if (_duration) report(*_duration);
                // A listener that seeks on the last position starts a new pass.
                if (_seekCount != seeksBefore || _disposed || !_pipeline) break;
                cancelTicks();
                setState(ProcessingState::completed);
            }
            break;
        }
        case GST_MESSAGE_DURATION_CHANGED:
            queryDuration();
            break;
        case GST_MESSAGE_ELEMENT:
            readHttpHeaders(msg);
            break;
        case GST_MESSAGE_BUFFERING: {
            gint percent = 100;
            gst_message_parse_buffering(msg, &percent);
            const bool buffering = percent < 100;
            if (buffering == _buffering || !_prerolled) break;
            _buffering = buffering;
            if (_state != ProcessingState::completed)
                setState(buffering ? ProcessingState::buffering : ProcessingState::ready);
            applyPlayState();
            break;
        }
        default:
            break;
    }
}

void GstPlayerEngine::setDeviceSinkForTests(const QString& factory) {
    deviceSinkForTests() = factory;
    g_noOutputTold = false;
}

void GstPlayerEngine::checkOutput() {
    if (_output.kind != Output::Kind::device || !_pipeline) return;
    if (!rendersSilently(_pipeline)) {
        g_noOutputTold = false;
        return;
    }
    gstLog(QStringLiteral("Audio player [%1]: no audio output device; playing into a "
                          "silent sink")
               .arg(_tag));
    if (g_noOutputTold) return;
    g_noOutputTold = true;
    _host->reportNoOutput();
}

void GstPlayerEngine::onPrerolled() {
    _prerolled = true;
    checkOutput();
    queryDuration();
    if (!_duration && !_measuring && !_durationMeasured) probeDuration();
    setState(ProcessingState::ready);
    // A speed asked for before the server was known to take no ranges never reached
    // the tempo: the track plays at its own speed.
    if (_noSeek) _speed = 1.0;
    if ((_pendingSeek || _speed != 1.0) && maySeek()) {
        const qint64 target = _pendingSeek.value_or(0);
        doSeek(target, _speed);
    }
    _pendingSeek.reset();
    report(position());
    applyPlayState();
    finishOpen();
}

void GstPlayerEngine::finishOpen() {
    // The length shown before Play is the measured one, not the parser's first guess.
    if (!_prerolled || _measuring) return;
    auto done = std::move(_pendingDone);
    _pendingDone = nullptr;
    if (done) done(Status::success());
}

// A local file's frames tell its length exactly, where a parser only guesses it from the
// first frames' bitrate (an MP3 without a Xing header: a quiet first quarter made a 240 s
// file 25 minutes long). Read on a worker; the open waits for it, which costs a few
// milliseconds for a song.
void GstPlayerEngine::measureMpegLength() {
    if (!_uri.startsWith(QLatin1String("file:"))) return;
    cancelProbe();
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    _probeCancel = cancel;
    _measuring = true;
    QPointer<GstPlayerEngine> self(this);
    (void)QtConcurrent::run([self, cancel, path = QUrl(_uri).toLocalFile()] {
        const qint64 us = mpeg_audio::measureLengthUs(path, cancel.get());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, cancel, us] {
                if (!self || *cancel || self->_probeCancel != cancel) return;
                self->_probeCancel.reset();
                self->_measuring = false;
                if (!self->_pipeline) return;
                if (us > 0) {
                    self->_durationMeasured = true;
                    if (self->_duration != us) {
                        self->_duration = us;
                        self->_host->reportDuration(us);
                    }
                } else if (self->_prerolled && !self->_duration) {
                    // Not MPEG audio: a pipeline that only prerolled may still not know it.
                    self->probeDuration();
                }
                self->finishOpen();
            },
            Qt::QueuedConnection);
    });
}

void GstPlayerEngine::queryDuration() {
    if (!_pipeline) return;
    gint64 ns = 0;
    // Once outrun, the pipeline's estimate is not taken again; its end tells the length.
    // A measured length is better than any estimate.
    if (_durationOutrun || _durationMeasured) return;
    if (gst_element_query_duration(_pipeline, GST_FORMAT_TIME, &ns) && ns > 0) {
        const qint64 us = ns / 1000;
        if (_duration != us) {
            _duration = us;
            _host->reportDuration(us);
        }
    }
}

// A paused pipeline has read only the first frames, and a file that does not state its
// length (many MP3s) tells it only once it has played a few seconds: the player opened
// paused would show none. A second pipeline finds it without playing. Only for local
// files: a stream would be fetched twice.
void GstPlayerEngine::probeDuration() {
    if (!_uri.startsWith(QLatin1String("file:"))) return;
    cancelProbe();
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    _probeCancel = cancel;
    QPointer<GstPlayerEngine> self(this);
    (void)QtConcurrent::run([self, cancel, uri = _uri] {
        const qint64 us = probeDurationUs(uri, *cancel);
        if (*cancel || us <= 0) return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, cancel, us] {
                if (!self || *cancel || self->_probeCancel != cancel) return;
                self->_probeCancel.reset();
                // The pipeline may have learnt it meanwhile, or played past an estimate.
                if (self->_duration || self->_durationOutrun || !self->_pipeline) return;
                self->_duration = us;
                self->_host->reportDuration(us);
            },
            Qt::QueuedConnection);
    });
}

void GstPlayerEngine::cancelProbe() {
    if (_probeCancel) *_probeCancel = true;
    _probeCancel.reset();
    _measuring = false;
}

void GstPlayerEngine::readHttpHeaders(GstMessage* msg) {
    const GstStructure* s = gst_message_get_structure(msg);
    const GValue* v = s ? gst_structure_get_value(s, "response-headers") : nullptr;
    if (!v || !GST_VALUE_HOLDS_STRUCTURE(v)) return;
    const GstStructure* headers = gst_value_get_structure(v);
    bool ranges = false;
    for (int i = 0, n = gst_structure_n_fields(headers); i < n; ++i) {
        const char* name = gst_structure_nth_field_name(headers, i);
        if (g_ascii_strcasecmp(name, "Accept-Ranges") != 0 &&
            g_ascii_strcasecmp(name, "Content-Range") != 0)
            continue;
        const GValue* value = gst_structure_get_value(headers, name);
        const char* text = value && G_VALUE_HOLDS_STRING(value) ? g_value_get_string(value) : "";
        ranges = g_ascii_strcasecmp(name, "Content-Range") == 0 ||
                 (text && g_strstr_len(text, -1, "bytes") != nullptr);
        if (ranges) break;
    }
    // A server that does not say it takes range requests is not asked for one: the stream
    // would break at the first seek.
    if (!ranges && !_noSeek) {
        gstLog(QStringLiteral("Audio player [%1]: the server takes no range requests; the "
                              "track plays without seeking")
                   .arg(_tag));
        markNoSeek();
    }
}

void GstPlayerEngine::markNoSeek() {
    if (_noSeek) return;
    _noSeek = true;
    _host->reportSeekable(false);
}

bool GstPlayerEngine::maySeek() {
    if (!_noSeek) return true;
    gstLog(QStringLiteral("Audio player [%1]: no seek: the server cannot seek").arg(_tag));
    if (!_cannotSeekTold) {
        _cannotSeekTold = true;
        _host->reportCannotSeek();
    }
    return false;
}

void GstPlayerEngine::applyPlayState() {
    if (!_pipeline || !_prerolled) return;
    const bool run = _playing && !_buffering && _state != ProcessingState::completed &&
                     _state != ProcessingState::idle;
    gst_element_set_state(_pipeline, run ? GST_STATE_PLAYING : GST_STATE_PAUSED);
    forgetAnchor(false);
    restartTicks();
}

void GstPlayerEngine::play() {
    if (_disposed) return;
    if (_state == ProcessingState::idle && _prerolled) setState(ProcessingState::ready);
    setPlaying(true);
    applyPlayState();
}

void GstPlayerEngine::pause() {
    if (_disposed) return;
    setPlaying(false);
    applyPlayState();
}

void GstPlayerEngine::stop() {
    if (_disposed) return;
    setPlaying(false);
    if (_prerolled && _state != ProcessingState::completed) setState(ProcessingState::idle);
    applyPlayState();
}

void GstPlayerEngine::doSeek(qint64 positionUs, double rate) {
    forgetAnchor(true);
    const gint64 ns = std::max<qint64>(0, positionUs) * 1000;
    ++_seekCount;
    _seekTarget = positionUs;
    gst_element_seek(_pipeline, rate, GST_FORMAT_TIME,
                     GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET,
                     ns, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
}

void GstPlayerEngine::seek(qint64 positionUs) {
    if (_disposed) return;
    qint64 target = std::max<qint64>(0, positionUs);
    if (_duration) target = std::min(target, *_duration);
    if (_noSeek) {
        if (target != position()) maySeek();
        return;
    }
    if (!_prerolled) {
        _pendingSeek = target;
        return;
    }
    if (_state == ProcessingState::completed) setState(ProcessingState::ready);
    doSeek(target, _speed);
    report(target);
    applyPlayState();
}

void GstPlayerEngine::setSpeed(double factor) {
    if (!(factor > 0.0) || !std::isfinite(factor)) return;
    if (factor == _speed) return;
    // The rate reaches scaletempo through a seek: where none can be made, the track
    // plays on at the speed it has, and that is the speed it keeps.
    if (_noSeek) {
        gstLog(QStringLiteral("Audio player [%1]: speed stays %2: the server cannot seek")
                   .arg(_tag)
                   .arg(_speed));
        return;
    }
    _speed = factor;
    if (_prerolled && _state != ProcessingState::completed) doSeek(position(), _speed);
}

void GstPlayerEngine::setPitch(double factor) {
    if (!(factor > 0.0) || !std::isfinite(factor)) return;
    if (factor == _pitchFactor) return;
    _pitchFactor = factor;
    if (!_pitch) return;
    g_object_set(_pitch, "pitch", gfloat(factor), nullptr);
    // What the pipeline holds already went through at the old pitch and would play on
    // for up to a second; a flush from where the track is now starts the new pitch here.
    if (_prerolled && _state != ProcessingState::completed && !_noSeek) doSeek(position(), _speed);
}

void GstPlayerEngine::setVolume(double gain) {
    if (!std::isfinite(gain)) return;
    _volume = std::clamp(gain, 0.0, 10.0);
    if (_pipeline) g_object_set(_pipeline, "volume", _volume, nullptr);
}

void GstPlayerEngine::setPositionPeriod(int periodMs) {
    _periodMs = std::max(0, periodMs);
    restartTicks();
}

qint64 GstPlayerEngine::position() const {
    if (!_pipeline || !_prerolled) return _pendingSeek.value_or(0);
    if (_seekTarget) return *_seekTarget;
    if (_state == ProcessingState::completed && _duration) return *_duration;
    gint64 ns = 0;
    if (!gst_element_query_position(_pipeline, GST_FORMAT_TIME, &ns) || ns < 0)
        return std::max<qint64>(0, _lastReported);
    // Not held to the length: a stream's stated length may be an estimate it outruns.
    return ns / 1000;
}

void GstPlayerEngine::restartTicks() {
    cancelTicks();
    if (_disposed || !_playing || !_prerolled || _periodMs <= 0 ||
        _state == ProcessingState::completed || _state == ProcessingState::idle)
        return;
    _stopTicks = _host->periodic(_periodMs, [this] { onTick(); });
}

void GstPlayerEngine::forgetAnchor(bool newSegment) {
    _anchorPos = -1;
    _anchorSteady = false;
    if (newSegment) _tickFloor = -1;
}

// Asking the pipeline where it is walks every bin down to the sink and allocates; at a
// 5 ms period that is most of what a tick costs. A synchronised output plays at the
// clock's pace, so between queries the position moves on with the monotonic clock at
// the playing speed. It is only carried forward once two queries in a row agreed with
// the clock (so a pipeline that has not started, has stalled or is buffering is always
// asked), and asked again every kRequeryUs.
qint64 GstPlayerEngine::tickPosition() {
    if (!_output.sync || _seekTarget || _buffering) {
        forgetAnchor(false);
        return position();
    }
    const qint64 now = g_get_monotonic_time();
    if (_anchorSteady && now - _anchorAtUs < kRequeryUs) {
        return _anchorPos + qint64(double(now - _anchorAtUs) * _speed);
    }
    const qint64 queried = position();
    if (_anchorPos >= 0) {
        const double expected = double(now - _anchorAtUs) * _speed;
        const double moved = double(queried - _anchorPos);
        _anchorSteady = expected > 0 && std::abs(moved - expected) <= 0.1 * expected + 1000.0;
    }
    _anchorPos = queried;
    _anchorAtUs = now;
    return queried;
}

void GstPlayerEngine::onTick() {
    if (!_pipeline || _state == ProcessingState::completed) return;
    // The clock and the pipeline may differ by a little at a query; a tick never goes
    // back within one segment.
    qint64 p = std::max(tickPosition(), _tickFloor);
    _tickFloor = p;
    if (_duration && p > *_duration) {
        queryDuration();
        if (p > *_duration + kOutrunUs) {
            // The length was the stream's estimate (an Ogg over HTTP, say): it is not
            // known until the stream ends, and nothing ends on it meanwhile.
            gstLog(QStringLiteral("Audio player [%1]: played past its length of %2 ms; the "
                                  "length is taken from its end")
                       .arg(_tag)
                       .arg(*_duration / 1000));
            _duration.reset();
            _durationOutrun = true;
        } else {
            p = std::min(p, *_duration);
        }
    }
    report(p);
}

void GstPlayerEngine::report(qint64 pos) {
    if (pos == _lastReported) return;
    _lastReported = pos;
    _host->reportPosition(pos);
}

void GstPlayerEngine::setState(ProcessingState s) {
    if (_state == s) return;
    _state = s;
    if (s == ProcessingState::completed || s == ProcessingState::idle) cancelTicks();
    _host->reportState(s);
}

void GstPlayerEngine::setPlaying(bool p) {
    if (_playing == p) return;
    _playing = p;
    _host->reportPlaying(p);
}

void GstPlayerEngine::dispose() {
    if (_disposed) return;
    _pendingDone = nullptr;
    teardown();
    _disposed = true;
    _playing = false;
    _state = ProcessingState::idle;
}
