#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "audio/models/TrackAutomation.h"

// One backing track with its automation. The library owns it; the setlists, the player
// and the engine share the same object, so their changes are the library's.
class JamTrack {
public:
    struct Options {
        bool loopEnable = false;
        qint64 loopTimes = 0;
        qint64 pitch = 0;
        double speed = 1.0;
        bool useLoopPoints = false;
    };

    JamTrack(QString name, QString path, QString uuid);
    JamTrack(QString name, QString path, QString uuid, const Options& options);

    TrackAutomation automation;
    QString path;
    QString name;
    QString uuid;
    bool loopEnable = false;
    bool useLoopPoints = false;
    qint64 loopTimes = 0;
    double speed = 1.0;
    qint64 pitch = 0;

    Json toJson() const;
    // Null (and the reason in error) when a required key is missing or a value has the
    // wrong JSON type. The events keep their presets' uuids only (see AutomationEvent).
    static std::shared_ptr<JamTrack> fromJson(const Json& json, std::string* error = nullptr);
};

using JamTrackPtr = std::shared_ptr<JamTrack>;
