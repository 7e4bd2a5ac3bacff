/*
 * Finds a length by decoding into a sink that discards everything, while the calling thread polls
 * the pipeline. The decoder's pad is linked once it appears, and a probe on the sink records how
 * far decoding has got. Polling stops at a known duration, the end of the stream, an error or
 * cancellation, and the pipeline is then torn down.
 */
#include "audio/gst/GstDurationProbe.h"

#include <gst/gst.h>

#include <algorithm>

#include "audio/gst/GstPlayerEngine.h"

namespace {

struct Probe {
    GstElement* sink = nullptr;
    // Where the last decoded buffer ends: the length when the file ends before the
    // parser has told one.
    std::atomic<qint64> endNs{0};

    static void onPadAdded(GstElement*, GstPad* pad, gpointer data) {
        linkAudioPad(pad, static_cast<Probe*>(data)->sink);
    }

    static GstPadProbeReturn onBuffer(GstPad*, GstPadProbeInfo* info, gpointer data) {
        auto* p = static_cast<Probe*>(data);
        GstBuffer* b = GST_PAD_PROBE_INFO_BUFFER(info);
        if (b && GST_BUFFER_PTS_IS_VALID(b)) {
            const qint64 end =
                qint64(GST_BUFFER_PTS(b)) +
                (GST_BUFFER_DURATION_IS_VALID(b) ? qint64(GST_BUFFER_DURATION(b)) : 0);
            // Keeps the maximum: a failed exchange reloads was, so an end of 3 s arriving after 5
            // s leaves 5 s.
            qint64 was = p->endNs;
            while (end > was && !p->endNs.compare_exchange_weak(was, end)) {
            }
        }
        return GST_PAD_PROBE_OK;
    }
};

qint64 queryDurationUs(GstElement* pipeline) {
    gint64 ns = 0;
    return gst_element_query_duration(pipeline, GST_FORMAT_TIME, &ns) && ns > 0 ? ns / 1000 : 0;
}

}  // namespace

qint64 probeDurationUs(const QString& uri, const std::atomic<bool>& cancelled) {
    if (!ensureGstreamer()) return 0;
    GstElement* pipeline = gst_pipeline_new("duration-probe");
    GstElement* src = gst_element_factory_make("uridecodebin", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (!pipeline || !src || !sink) {
        // Nothing is in the pipeline yet, so each element is released separately; after
        // gst_bin_add_many the pipeline owns the other two.
        for (GstElement* e : {pipeline, src, sink})
            if (e) gst_object_unref(e);
        return 0;
    }
    Probe probe;
    probe.sink = sink;
    g_object_set(src, "uri", uri.toUtf8().constData(), nullptr);
    // Without this the sink would wait for each buffer's play time and decoding would run at
    // playing speed.
    g_object_set(sink, "sync", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(pipeline), src, sink, nullptr);
    g_signal_connect(src, "pad-added", G_CALLBACK(Probe::onPadAdded), &probe);
    GstPad* sinkPad = gst_element_get_static_pad(sink, "sink");
    gst_pad_add_probe(sinkPad, GST_PAD_PROBE_TYPE_BUFFER, &Probe::onBuffer, &probe, nullptr);
    gst_object_unref(sinkPad);

    qint64 found = 0;
    GstBus* bus = gst_element_get_bus(pipeline);
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
        while (!cancelled && found <= 0) {
            // Waits at most 20 ms, which also bounds how long a cancellation goes unnoticed here;
            // a timeout gives null, and the duration is queried either way.
            GstMessage* msg = gst_bus_timed_pop_filtered(
                bus, 20 * GST_MSECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
            found = queryDurationUs(pipeline);
            if (!msg) continue;
            const bool ended = GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
            gst_message_unref(msg);
            // Only a proper end makes the furthest buffer the length; after an error that position
            // may be anywhere in the file.
            if (found <= 0 && ended) found = probe.endNs / 1000;
            break;
        }
    }
    gst_object_unref(bus);
    // Stops the streaming threads before probe, a local they write to through raw pointers, goes
    // out of scope.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return cancelled ? 0 : std::max<qint64>(0, found);
}
