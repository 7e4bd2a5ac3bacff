#pragma once

#include <QString>
#include <memory>

#include "platform/PresetsStorage.h"
#include "utilities/Json.h"

enum class AutomationEventType { preset = 0, loop = 1 };

// "AutomationEventType.preset" or "AutomationEventType.loop".
QString automationEventTypeName(AutomationEventType type);

// One timed event of a track: a stored preset to load, or a loop point.
class AutomationEvent {
public:
    AutomationEvent(qint64 timeMs, AutomationEventType type) : type(type), time(timeMs) {}

    AutomationEventType type;
    qint64 time;  // milliseconds into the track
    bool cabOverride = false;
    double cabLevel = 0.0;
    QString presetId;
    // The library's own stored preset (not a copy), so a preset re-saved in place plays
    // in its new form; null when there is none.
    PresetsStorage::PresetPtr preset;

    // The preset's "name" and "channel", or "" and 0 without a preset.
    QString name() const;
    int channel() const;

    // Takes the uuid and, when the library has that preset, the preset itself and its
    // cabinet level. An unknown uuid keeps the uuid and leaves the preset as it was.
    void setPresetUuid(const QString& uuid);

    Json toJson() const;
    // The stored form, or null (and the reason in error) on a value of the wrong type.
    // It keeps the preset's uuid only: the library links the preset (linkPreset), on the
    // event loop, once it has read the file on a worker.
    static std::shared_ptr<AutomationEvent> fromJson(const Json& json,
                                                     std::string* error = nullptr);
    // The library's preset for presetId, when it has one; the cabinet level stays.
    void linkPreset();
};

using AutomationEventPtr = std::shared_ptr<AutomationEvent>;
