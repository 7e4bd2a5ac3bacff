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
    if (const Json* cab = json_util::find(map, "cabinet"))
        if (const Json* level = json_util::find(*cab, "level"))
            if (auto value = json_util::toNumber(*level)) cabLevel = *value;
    preset = std::move(found);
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

std::shared_ptr<AutomationEvent> AutomationEvent::fromJson(const Json& json) {
    using namespace json_fields;
    requireObject(json, "event");
    const qint64 typeIndex = optionalInt(json, "type", 0);
    if (typeIndex != 0 && typeIndex != 1)
        throw std::runtime_error("unknown event type " + std::to_string(typeIndex));
    auto e = std::make_shared<AutomationEvent>(optionalInt(json, "time", 0),
                                               AutomationEventType(typeIndex));
    e->setPresetUuid(optionalString(json, "preset_id", QString()));
    e->cabOverride = optionalBool(json, "cab_override", false);
    e->cabLevel = optionalReal(json, "cab_level", 0.0);
    return e;
}
