/*
 * Keeps a setlist's songs in order, along with the uuids no track was found for. Such a uuid is
 * held in the gap where it stood: missingFirst ahead of the first item, otherwise missingAfter of
 * the item it follows. toJson writes the gaps back between the items, so a missing song keeps its
 * place when saved. Code that removes items has to hand their gaps on.
 */
#include "audio/models/Setlist.h"

#include "audio/models/JsonFields.h"
#include "utilities/DebugPrint.h"

Setlist::Setlist(QString n, const QStringList& uuids, const Resolver& resolve)
    : name(std::move(n)) {
    for (const QString& u : uuids) addTrackByUuid(u, resolve);
}

void Setlist::addTrack(const JamTrackPtr& track) {
    if (track) items.push_back({track->uuid, track, {}});
}

void Setlist::addTrackByUuid(const QString& uuid, const Resolver& resolve) {
    JamTrackPtr track = resolve ? resolve(uuid) : nullptr;
    // For A, X, B with only X unknown, X goes into A's missingAfter; were X first, it would go
    // into missingFirst. An empty resolver makes every uuid a missing one.
    if (!track) {
        debugPrint(QStringLiteral("Track with uuid ") + uuid + QStringLiteral(" not found!"));
        (items.empty() ? missingFirst : items.back().missingAfter).append(uuid);
        return;
    }
    items.push_back({uuid, std::move(track), {}});
}

std::vector<Setlist::MissingSong> Setlist::missingSongs() const {
    std::vector<MissingSong> out;
    // Index -1 stands for the gap ahead of the first item. The order of this list is the one
    // removeMissing counts in.
    for (const QString& u : missingFirst) out.push_back({-1, u});
    for (size_t i = 0; i < items.size(); ++i)
        for (const QString& u : items[i].missingAfter) out.push_back({int(i), u});
    return out;
}

size_t Setlist::missingCount() const {
    size_t n = size_t(missingFirst.size());
    for (const SetlistItem& item : items) n += size_t(item.missingAfter.size());
    return n;
}

bool Setlist::removeMissing(size_t k) {
    // Each list passed over lowers k by its size: with two uuids in missingFirst, k = 2 becomes 0
    // and removes the first uuid of the next gap that has one.
    auto take = [&k](QStringList& list) {
        if (k < size_t(list.size())) {
            list.removeAt(qsizetype(k));
            return true;
        }
        k -= size_t(list.size());
        return false;
    };
    if (take(missingFirst)) return true;
    for (SetlistItem& item : items)
        if (take(item.missingAfter)) return true;
    return false;
}

void Setlist::removeAllMissing() {
    missingFirst.clear();
    for (SetlistItem& item : items) item.missingAfter.clear();
}

void Setlist::removeItem(size_t index) {
    if (index >= items.size()) return;
    QStringList& before = index == 0 ? missingFirst : items[index - 1].missingAfter;
    // The removed item's gap joins the one before it, which keeps the order; this must precede the
    // erase, which destroys the item's list.
    before.append(items[index].missingAfter);
    items.erase(items.begin() + qsizetype(index));
}

void Setlist::clear() {
    // The missing songs outlive the items, gathered in their order; removeAllMissing is what drops
    // them.
    for (const SetlistItem& item : items) missingFirst.append(item.missingAfter);
    items.clear();
}

Json Setlist::toJson() const {
    Json j = Json::object();
    j["name"] = name.toStdString();
    Json tracks = Json::array();
    for (const QString& u : missingFirst) tracks.push_back(u.toStdString());
    for (const SetlistItem& item : items) {
        tracks.push_back(item.trackUuid.toStdString());
        for (const QString& u : item.missingAfter) tracks.push_back(u.toStdString());
    }
    j["tracks"] = std::move(tracks);
    return j;
}

std::shared_ptr<Setlist> Setlist::fromJson(const Json& json, const Resolver& resolve,
                                           size_t* referencesLeftOut, std::string* error) {
    json_fields::Reader r(json, "setlist");
    // Values under "tracks" are passed over here because the loop below judges each reference by
    // itself.
    if (r.ok())
        for (const auto& [key, value] : json.items())
            if (key != "tracks" && json_util::holdsUnreadable(value)) {
                r.fail("a number is out of range");
                break;
            }
    const QString name = r.optionalString("name", QStringLiteral("Untitled"));
    const Json* tracks = r.member("tracks");
    if (!tracks && r.ok()) r.fail("missing \"tracks\"");
    if (tracks && !tracks->is_array()) r.wrongType("tracks", "an array", 0);
    if (!r.ok()) {
        if (error) *error = r.error();
        return nullptr;
    }
    // From here tracks points to an array: a missing or different value has already failed the
    // reader.
    QStringList uuids;
    uuids.reserve(qsizetype(tracks->size()));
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
