/*
 * Turns a search page into tracks that already carry their audio address, so no later step needs a
 * request. The search stores each item's resolved address in dataUrl, and the track and preview
 * calls pass that string to their callback before they return.
 */
#include "audio/online_sources/BackingTracksCoSource.h"

#include "utilities/DebugPrint.h"

void BackingTracksCoSource::getSearchResults(const QString& query,
                                             ResultCallback<OnlineTracks> done) {
    search(QStringLiteral("/search.php?text="), query, std::move(done),
           [](const HtmlDocument& page, const QUrl& base) {
               OnlineTracks out;
               for (const HtmlElement& item : page.select(QStringLiteral("div.pl-in"))) {
                   // The item's child 1 wraps the player, and its child 2 holds the artist, then
                   // the title. A missing child is a null element whose own child() is null again,
                   // so the chain needs no check between its steps.
                   const HtmlElement player = item.child(1).child(0);
                   const HtmlElement names = item.child(2);
                   if (!player || !names.child(0) || !names.child(1)) {
                       debugPrint(QStringLiteral("Skipping a search item without player or names"));
                       continue;
                   }
                   OnlineTrack t;
                   // Stored resolved: the track's path must open without knowing the site.
                   t.dataUrl = resolveAddress(base, player.attribute(QStringLiteral("data-url")));
                   t.artist = names.child(0).text();
                   t.title = names.child(1).text();
                   // With no audio address the item is still listed, and the site's own address
                   // stands in as its page.
                   t.pageUrl = t.dataUrl.isEmpty() ? baseText(base) : t.dataUrl;
                   out << t;
               }
               return out;
           });
}

void BackingTracksCoSource::getSuggestions(const QString&, ResultCallback<QStringList> done) {
    if (done) done(Result<QStringList>::success({}));
}

void BackingTracksCoSource::getTrackUri(const OnlineTrack& track, ResultCallback<QString> done) {
    if (done) done(Result<QString>::success(track.dataUrl));
}

void BackingTracksCoSource::getPreviewUrl(const OnlineTrack& track, ResultCallback<QString> done) {
    if (done) done(Result<QString>::success(track.dataUrl));
}
