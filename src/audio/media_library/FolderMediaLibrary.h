#pragma once

#include <QFuture>
#include <QString>
#include <atomic>
#include <memory>
#include <vector>

#include "audio/media_library/MediaCatalog.h"
#include "audio/media_library/MediaLibrary.h"

// The media library of a desktop without one: the songs of a music folder, read with
// the tags module (TagLib) on a worker thread. Asking for the artists scans the folder again;
// albums and songs come from the latest finished scan, even while a rescan runs (the first
// one waits for a scan).
class FolderMediaLibrary : public MediaLibrary {
    Q_OBJECT
public:
    explicit FolderMediaLibrary(QString folder);
    ~FolderMediaLibrary() override;

    // The user's Music folder.
    static QString musicFolder();
    const QString& folder() const { return _folder; }

    void queryArtists(Answer done) override;
    void queryAlbums(const QString& artist, Answer done) override;
    void querySongs(const QString& albumId, Answer done) override;
    QString emptyText() const override;

    // What the user is told when a scan can read no song at all, for problem (the tags
    // module is missing).
    static QString problemText(const QString& problem);

    bool scanning() const { return _running; }
    // Blocks until a running scan is done (tests, shutdown).
    void waitForScan();

private:
    using Query = std::function<void(const MediaCatalog&)>;
    void scanThen(Query query);
    void withCatalog(Query query);
    void onScanned(std::shared_ptr<const MediaCatalog> catalog);

    QString _folder;
    std::shared_ptr<const MediaCatalog> _catalog;
    std::vector<Query> _waiting;
    bool _running = false;
    std::shared_ptr<std::atomic_bool> _cancel;
    QFuture<void> _scan;
};
