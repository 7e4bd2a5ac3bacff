/*
 * Builds tracks and stores them as JSON. The constructor without Options cuts the name, while the
 * one with Options, which fromJson uses, keeps it as given. fromJson reads the plain fields first
 * and fills the automation last, and a failure in either step gives null.
 */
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
      pitch(o.pitch) {}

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

std::shared_ptr<JamTrack> JamTrack::fromJson(const Json& json, std::string* error) {
    json_fields::Reader r(json, "track");
    Options o;
    const Json* events = r.member("events");
    // A missing "events" is accepted and leaves the automation as constructed; a value that is no
    // array fails the track.
    if (events && !events->is_array()) r.fail("\"events\" is not an array");
    o.loopEnable = r.optionalBool("loop_enable", false);
    o.useLoopPoints = r.optionalBool("loop_use_points", false);
    o.loopTimes = r.optionalInt("loop_times", 0);
    o.speed = r.optionalReal("speed", 1.0);
    o.pitch = r.optionalInt("pitch", 0);
    QString path = r.requiredString("path");
    QString name = r.requiredString("name");
    QString uuid = r.requiredString("uuid");
    // One check covers all the reads above, since the reader keeps its first failure: with a
    // "pitch" of 1.5 and no "path", the error is about the pitch.
    if (!r.ok()) {
        if (error) *error = r.error();
        return nullptr;
    }
    auto track = std::make_shared<JamTrack>(std::move(name), std::move(path), std::move(uuid), o);
    if (events && !track->automation.readJson(*events, error)) return nullptr;
    return track;
}
