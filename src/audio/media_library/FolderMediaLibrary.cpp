#include "audio/media_library/FolderMediaLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtConcurrent>

#include "platform/UserNotices.h"
#include "utilities/DebugPrint.h"

FolderMediaLibrary::FolderMediaLibrary(QString folder)
    : _folder(std::move(folder)), _cancel(std::make_shared<std::atomic_bool>(false)) {}

FolderMediaLibrary::~FolderMediaLibrary() {
    _cancel->store(true);
    waitForScan();
}

QString FolderMediaLibrary::musicFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
}

QString FolderMediaLibrary::problemText(const QString& problem) {
    return QStringLiteral("The songs of the music folder cannot be read (%1).").arg(problem);
}

void FolderMediaLibrary::waitForScan() {
    _scan.waitForFinished();
}

void FolderMediaLibrary::queryArtists(Answer done) {
    scanThen([done = std::move(done)](const MediaCatalog& c) { done(c.artists()); });
}

void FolderMediaLibrary::queryAlbums(const QString& artist, Answer done) {
    withCatalog(
        [artist, done = std::move(done)](const MediaCatalog& c) { done(c.albumsOf(artist)); });
}

void FolderMediaLibrary::querySongs(const QString& albumId, Answer done) {
    withCatalog(
        [albumId, done = std::move(done)](const MediaCatalog& c) { done(c.songsOf(albumId)); });
}

void FolderMediaLibrary::withCatalog(Query query) {
    // A rescan under way does not hold up what the last scan can answer: on a large
    // collection it takes seconds, and what it finds reaches the artist list when done.
    if (_catalog) {
        // Answered on a later turn like every other answer, so callers see one order.
        auto catalog = _catalog;
        QMetaObject::invokeMethod(
            this, [catalog, query = std::move(query)] { query(*catalog); }, Qt::QueuedConnection);
        return;
    }
    // Without a catalog a scan starts; one under way answers this query too.
    scanThen(std::move(query));
}

void FolderMediaLibrary::scanThen(Query query) {
    _waiting.push_back(std::move(query));
    if (_running) return;  // the scan under way answers everyone
    _running = true;
    // The worker may use the library's address: its destructor waits for the worker.
    // What it posts runs only while the library is alive (Qt drops the events of a
    // deleted receiver).
    FolderMediaLibrary* self = this;
    const QString folder = _folder;
    auto cancel = _cancel;
    _scan = QtConcurrent::run([self, folder, cancel] {
        auto progress = [self](int done, int total, const QStringList& newArtists) {
            QMetaObject::invokeMethod(
                self,
                [self, done, total, newArtists] {
                    if (!newArtists.isEmpty()) Q_EMIT self->artistsFound(newArtists);
                    Q_EMIT self->scanProgress(done, total);
                },
                Qt::QueuedConnection);
        };
        auto catalog = std::make_shared<const MediaCatalog>(
            MediaCatalog::scan(folder, progress, cancel.get()));
        QMetaObject::invokeMethod(
            self, [self, catalog] { self->onScanned(catalog); }, Qt::QueuedConnection);
    });
}

QString FolderMediaLibrary::emptyText() const {
    const QString where = QDir::toNativeSeparators(_folder);
    if (_folder.isEmpty()) return QStringLiteral("This system names no Music folder");
    if (!QFileInfo(_folder).isDir())
        return QStringLiteral("No songs: there is no folder %1").arg(where);
    return QStringLiteral("No songs found in %1").arg(where);
}

void FolderMediaLibrary::onScanned(std::shared_ptr<const MediaCatalog> catalog) {
    _running = false;
    _catalog = std::move(catalog);
    if (!_catalog->problem().isEmpty()) {
        debugPrint(_catalog->problem());
        UserNotices::instance().post(problemText(_catalog->problem()), UserNotices::Kind::Error);
    } else if (_catalog->unreadable() > 0)
        debugPrint(QStringLiteral("Media library: %1 files could not be read")
                       .arg(_catalog->unreadable()));
    std::vector<Query> waiting;
    waiting.swap(_waiting);
    for (Query& q : waiting) q(*_catalog);
}
