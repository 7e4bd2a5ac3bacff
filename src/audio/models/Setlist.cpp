#include "audio/models/Setlist.h"

#include "audio/models/JsonFields.h"
#include "utilities/DebugPrint.h"

Setlist::Setlist(QString n, const QStringList& uuids, const Resolver& resolve)
    : name(std::move(n)) {
    for (const QString& u : uuids) addTrackByUuid(u, resolve);
}

void Setlist::addTrack(const JamTrackPtr& track) {
    if (track) items.push_back({track->uuid, track});
}

void Setlist::addTrackByUuid(const QString& uuid, const Resolver& resolve) {
    JamTrackPtr track = resolve ? resolve(uuid) : nullptr;
    if (!track) {
        debugPrint(QStringLiteral("Track with uuid ") + uuid + QStringLiteral(" not found!"));
        missing.push_back({items.size(), uuid});
        return;
    }
    items.push_back({uuid, std::move(track)});
}

Json Setlist::toJson() const {
    Json j = Json::object();
    j["name"] = name.toStdString();
    Json tracks = Json::array();
    // The missing ones go back where they stood among the items; behind the last item
    // when items before them were removed since.
    auto m = missing.begin();
    for (size_t i = 0; i <= items.size(); ++i) {
        for (; m != missing.end() && (m->before <= i || i == items.size()); ++m)
            tracks.push_back(m->uuid.toStdString());
        if (i < items.size()) tracks.push_back(items[i].trackUuid.toStdString());
    }
    j["tracks"] = std::move(tracks);
    return j;
}

std::shared_ptr<Setlist> Setlist::fromJson(const Json& json, const Resolver& resolve,
                                           size_t* referencesLeftOut) {
    using namespace json_fields;
    requireObject(json, "setlist");
    for (const auto& [key, value] : json.items())
        if (key != "tracks" && json_util::holdsUnreadable(value))
            throw std::runtime_error("a number is out of range");
    const QString name = optionalString(json, "name", QStringLiteral("Untitled"));
    const Json* tracks = member(json, "tracks");
    if (!tracks) throw std::runtime_error("missing \"tracks\"");
    if (!tracks->is_array()) wrongType("tracks", "an array");
    QStringList uuids;
    for (const Json& t : *tracks) {
        // One reference that is no text costs only itself; the setlist's others stay.
        if (!t.is_string()) {
            debugPrint(QStringLiteral("A track reference left out: it is not a text"));
            if (referencesLeftOut) ++*referencesLeftOut;
            continue;
        }
        uuids << QString::fromStdString(t.get<std::string>());
    }
    return std::make_shared<Setlist>(name, uuids, resolve);
}
