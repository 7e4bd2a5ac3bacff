#include "audio/models/JamTrack.h"

#include "audio/models/JsonFields.h"
#include "utilities/NameLength.h"

// A new track's name comes from tags or a web page: cut as a typed one would be.
JamTrack::JamTrack(QString name, QString path, QString uuid)
    : path(std::move(path)), name(cutName(name)), uuid(std::move(uuid)) {}

JamTrack::JamTrack(QString n, QString p, QString u, const Options& o)
    : path(std::move(p)),
      name(std::move(n)),
      uuid(std::move(u)),
      loopEnable(o.loopEnable),
      useLoopPoints(o.useLoopPoints),
      loopTimes(o.loopTimes),
      speed(o.speed),
      pitch(o.pitch) {
    if (o.automationData) automation.readJson(*o.automationData);
}

Json JamTrack::toJson() const {
    Json j = Json::object();
    j["path"] = path.toStdString();
    j["name"] = name.toStdString();
    j["uuid"] = uuid.toStdString();
    j["events"] = automation.toJson();
    j["loop_enable"] = loopEnable;
    j["loop_use_points"] = useLoopPoints;
    j["loop_times"] = loopTimes;
    j["speed"] = speed;
    j["pitch"] = pitch;
    return j;
}

std::shared_ptr<JamTrack> JamTrack::fromJson(const Json& json) {
    using namespace json_fields;
    requireObject(json, "track");
    Options o;
    const Json* events = member(json, "events");
    if (events && !events->is_array()) wrongType("events", "an array");
    o.automationData = events;
    o.loopEnable = optionalBool(json, "loop_enable", false);
    o.useLoopPoints = optionalBool(json, "loop_use_points", false);
    o.loopTimes = optionalInt(json, "loop_times", 0);
    o.speed = optionalReal(json, "speed", 1.0);
    o.pitch = optionalInt(json, "pitch", 0);
    const QString path = requiredString(json, "path");
    const QString name = requiredString(json, "name");
    const QString uuid = requiredString(json, "uuid");
    return std::make_shared<JamTrack>(name, path, uuid, o);
}
