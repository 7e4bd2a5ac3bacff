/*
 * Stores a timed event as JSON and ties it to a preset of the library. Only the uuid is saved, so
 * an event from fromJson has a null preset until linkPreset looks the uuid up. A new choice goes
 * through setPresetUuid, which also takes over the preset's cabinet level.
 */
#include "audio/models/AutomationEvent.h"

#include "audio/models/JsonFields.h"

QString automationEventTypeName(AutomationEventType type) {
    return type == AutomationEventType::loop ? QStringLiteral("AutomationEventType.loop")
                                             : QStringLiteral("AutomationEventType.preset");
}

QString AutomationEvent::name() const {
    return preset ? preset->name() : QString();
}

int AutomationEvent::channel() const {
    return preset ? preset->channel() : 0;
}

void AutomationEvent::setPresetUuid(const QString& uuid) {
    presetId = uuid;
    if (uuid.isEmpty()) return;
    auto found = PresetsStorage::instance().findPresetByUuid(uuid);
    if (!found) return;
    const Json& map = found->map();
    // Without a cabinet, or a level in it that gives a number, cabLevel keeps its earlier value.
    if (const Json* cab = json_util::find(map, "cabinet"))
        if (const Json* level = json_util::find(*cab, "level"))
            if (auto value = json_util::toNumber(*level)) cabLevel = *value;
    preset = std::move(found);
}

void AutomationEvent::linkPreset() {
    if (!presetId.isEmpty() && !preset)
        preset = PresetsStorage::instance().findPresetByUuid(presetId);
}

Json AutomationEvent::toJson() const {
    Json j = Json::object();
    j["type"] = int(type);
    j["time"] = time;
    j["preset_id"] = presetId.toStdString();
    j["cab_override"] = cabOverride;
    j["cab_level"] = cabLevel;
    return j;
}

std::shared_ptr<AutomationEvent> AutomationEvent::fromJson(const Json& json, std::string* error) {
    json_fields::Reader r(json, "event");
    const qint64 typeIndex = r.optionalInt("type", 0);
    // A type of 2 fails the reader, yet the event is still built below; the ok() check then drops
    // it.
    if (typeIndex != 0 && typeIndex != 1) r.fail("unknown event type " + std::to_string(typeIndex));
    auto e =
        std::make_shared<AutomationEvent>(r.optionalInt("time", 0), AutomationEventType(typeIndex));
    e->presetId = r.optionalString("preset_id", QString());
    e->cabOverride = r.optionalBool("cab_override", false);
    // An integer is refused here: 0.0 reads, while a plain 0 fails the whole event.
    e->cabLevel = r.optionalReal("cab_level", 0.0);
    if (!r.ok()) {
        if (error) *error = r.error();
        return nullptr;
    }
    return e;
}
