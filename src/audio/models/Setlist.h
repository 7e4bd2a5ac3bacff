#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "audio/models/JamTrack.h"

// One entry of a setlist; it always holds a resolved track.
struct SetlistItem {
    QString trackUuid;
    JamTrackPtr track;
    // Stored songs that no track of the library has now and that stood right after this
    // one: they move with it, so each stays next to the song it followed.
    QStringList missingAfter;
};

// A named, ordered list of tracks.
class Setlist {
public:
    using Resolver = std::function<JamTrackPtr(const QString& uuid)>;

    explicit Setlist(QString name) : name(std::move(name)) {}
    // Each uuid is resolved in order; one that resolves to nothing prints
    // "Track with uuid <uuid> not found!" and becomes no item, but stays in missing.
    Setlist(QString name, const QStringList& uuids, const Resolver& resolve);

    // A stored uuid that no track of the library has now (a track file missing, on a
    // disk not mounted, or from another machine) is kept where it stood and written
    // back, so that the setlist is whole again once its tracks are back.
    struct MissingSong {
        int after = -1;  // the index of the item it follows; -1 before the first
        QString uuid;
    };

    QString name;
    std::vector<SetlistItem> items;
    // The missing songs that stood before the first item.
    QStringList missingFirst;

    // Every missing song, in the setlist's order.
    std::vector<MissingSong> missingSongs() const;
    size_t missingCount() const;
    // Forgets the missing song at position k of missingSongs(); false when there is none.
    bool removeMissing(size_t k);
    void removeAllMissing();

    void addTrack(const JamTrackPtr& track);
    void addTrackByUuid(const QString& uuid, const Resolver& resolve);
    // Takes out the item at index; the songs missing after it then follow the one before.
    void removeItem(size_t index);
    // The items only: the missing songs stay, in their order, before whatever comes next.
    void clear();

    Json toJson() const;
    // A missing "name" gives "Untitled"; "tracks" is required: otherwise null, and the
    // reason in error. A reference that is no text is left out and counted in
    // referencesLeftOut (when given).
    static std::shared_ptr<Setlist> fromJson(const Json& json, const Resolver& resolve,
                                             size_t* referencesLeftOut = nullptr,
                                             std::string* error = nullptr);
};

using SetlistPtr = std::shared_ptr<Setlist>;
