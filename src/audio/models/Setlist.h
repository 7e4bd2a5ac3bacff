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
    // disk not mounted, or from another machine). It is kept where it stood and written
    // back, so that the setlist is whole again once its tracks are back.
    struct MissingTrack {
        // How many items stood before it.
        size_t before = 0;
        QString uuid;
    };

    QString name;
    std::vector<SetlistItem> items;
    std::vector<MissingTrack> missing;

    void addTrack(const JamTrackPtr& track);
    void addTrackByUuid(const QString& uuid, const Resolver& resolve);
    // The items only: what is missing was never shown, so it is not the user's to clear.
    void clear() { items.clear(); }

    Json toJson() const;
    // A missing "name" gives "Untitled"; "tracks" is required. Throws
    // std::runtime_error otherwise. A reference that is no text is left out and counted
    // in referencesLeftOut (when given).
    static std::shared_ptr<Setlist> fromJson(const Json& json, const Resolver& resolve,
                                             size_t* referencesLeftOut = nullptr);
};

using SetlistPtr = std::shared_ptr<Setlist>;
