#include "audio/AudioOutputProbe.h"

#include <gst/gst.h>

#include "audio/GstAudioPlayer.h"

namespace {

std::function<bool()>& probeOverride() {
    static std::function<bool()> probe;
    return probe;
}

// The audio sinks the system's device providers (PulseAudio, PipeWire, ALSA) list.
bool systemHasAudioSink() {
    if (!GstAudioPlayer::ensureGstreamer()) return false;
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Audio/Sink", nullptr);
    GList* devices = gst_device_monitor_get_devices(monitor);
    const bool any = devices != nullptr;
    g_list_free_full(devices, gst_object_unref);
    gst_object_unref(monitor);
    return any;
}

}  // namespace

bool AudioOutputProbe::available() {
    if (probeOverride()) return probeOverride()();
    return systemHasAudioSink();
}

void AudioOutputProbe::setForTests(std::function<bool()> probe) {
    probeOverride() = std::move(probe);
}
