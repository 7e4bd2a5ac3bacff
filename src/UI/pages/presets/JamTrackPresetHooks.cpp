/*
 * Provides the one shared hooks object, made on first use, and empties its five callbacks on
 * reset().
 */
#include "UI/pages/presets/JamTrackPresetHooks.h"

JamTrackPresetHooks& JamTrackPresetHooks::instance() {
    static JamTrackPresetHooks hooks;
    return hooks;
}

void JamTrackPresetHooks::reset() {
    isPresetInUse = nullptr;
    removePresetInstances = nullptr;
    removeMultiplePresetsInstances = nullptr;
    presetChangesDriven = nullptr;
    createNotice = nullptr;
}
