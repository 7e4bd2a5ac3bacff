// The audio module's one entry point.

#include <gst/gst.h>

#include <QtGlobal>

#include "audio/gst/GstPlayerEngine.h"
#include "audio/gst/GstWaveformChannel.h"

namespace {

class GstAudioModule final : public AudioModule {
public:
    void setLog(void (*log)(const QString&)) override { setGstLog(log); }
    std::unique_ptr<AudioEngine> createPlayer(AudioEngineHost* host,
                                              const AudioOutput& output) override {
        // The engine keeps the raw host pointer, so the host has to outlive it.
        return std::make_unique<GstPlayerEngine>(host, output);
    }
    std::unique_ptr<WaveformDecoderChannel> createWaveformChannel() override {
        return std::make_unique<GstWaveformChannel>();
    }
    // The start is tried once per process; later calls return the stored result, even a failure.
    bool start() override { return ensureGstreamer(); }
    // The audio sinks the system's device providers (PulseAudio, PipeWire, ALSA) list.
    bool hasAudioSink() override {
        // GStreamer has to be initialised before a device monitor can be created.
        if (!ensureGstreamer()) return false;
        GstDeviceMonitor* monitor = gst_device_monitor_new();
        gst_device_monitor_add_filter(monitor, "Audio/Sink", nullptr);
        GList* devices = gst_device_monitor_get_devices(monitor);
        const bool any = devices != nullptr;
        // The list holds a reference to each device, so nodes and devices are released together;
        // an empty list is null, which is accepted here.
        g_list_free_full(devices, gst_object_unref);
        gst_object_unref(monitor);
        return any;
    }
    void setDeviceSinkForTests(const QString& factory) override {
        GstPlayerEngine::setDeviceSinkForTests(factory);
    }
};

}  // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by name at run time. The
// module is built on the first call and shared by later ones; callers must not delete it.
extern "C" Q_DECL_EXPORT AudioModule* tonewellAudioModule() {
    static GstAudioModule module;
    return &module;
}
