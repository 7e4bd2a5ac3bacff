/*
 * Gets suggestions from a static file per typed word, results from the rows of a search page, and
 * audio from each track's own page. A search result carries its pageUrl but no audio address, so
 * getTrackUri() has to fetch that page first, and the preview takes the same path. Searches and
 * suggestions take their turns from separate counters, so a new request of one kind does not use
 * up a turn of the other.
 */
#include "audio/online_sources/GuitarBackingTracksSource.h"

#include "utilities/DebugPrint.h"
#include "utilities/Json.h"

void GuitarBackingTracksSource::getSearchResults(const QString& query,
                                                 ResultCallback<OnlineTracks> done) {
    search(QStringLiteral("/search.php?query="), query, std::move(done),
           [](const HtmlDocument& page, const QUrl& base) {
               OnlineTracks out;
               const auto rows = page.select(QStringLiteral(".gbt-b-section--table-row"));
               // The first row is the table's header.
               for (size_t i = 1; i < rows.size(); ++i) {
                   const HtmlElement artist = rows[i].child(0).child(0);
                   const HtmlElement title = rows[i].child(1).child(0);
                   // Hides the document parameter of the same name, which is not needed again once
                   // the rows are selected. A null title has an empty href, so resolving before
                   // the check below does no harm.
                   const QString page =
                       resolveAddress(base, title.attribute(QStringLiteral("href")));
                   if (!artist || !title || page.isEmpty()) {
                       debugPrint(
                           QStringLiteral("Skipping a search row without artist, title or page"));
                       continue;
                   }
                   OnlineTrack t;
                   t.title = title.text();
                   t.artist = artist.text();
                   t.pageUrl = page;
                   out << t;
               }
               return out;
           });
}

QString GuitarBackingTracksSource::suggestionWord(const QString& text) {
    // "blues in A" gives "blues"; text that starts with a space gives the empty word, and so no
    // request.
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    const QString word = space < 0 ? text : text.left(space);
    if (word.isEmpty() || word == QLatin1String(".") || word == QLatin1String("..") ||
        word.contains(QLatin1Char('/')) || word.contains(QLatin1Char('\\')))
        return {};
    return word;
}

void GuitarBackingTracksSource::getSuggestions(const QString& text,
                                               ResultCallback<QStringList> done) {
    const QString word = suggestionWord(text);
    if (word.isEmpty()) {
        if (done) done(Result<QStringList>::success({}));
        return;
    }
    // The folder is named after the first character, not the first UTF-16 unit.
    const qsizetype firstLength = word.size() > 1 && word[0].isHighSurrogate() ? 2 : 1;
    // For "blues" the path ends in "suggestions/b/blues.js". address() encodes only its second
    // argument, so the folder's character is encoded here on its own.
    fetch(
        address(QStringLiteral("/static/storage/gbt/search/suggestions/") +
                    encodeComponent(word.left(firstLength)) + QLatin1Char('/'),
                word + QStringLiteral(".js")),
        std::move(done),
        [](const QByteArray& body) {
            QStringList out;
            QString error;
            const auto json = json_util::parse(body, &error);
            // A body that does not parse gives an empty list and a debug line, as does nothing
            // worse than a word without suggestions.
            if (!json) {
                debugPrint(QStringLiteral("Suggestions are not JSON: ") + error);
                return out;
            }
            const Json* list = json_util::find(*json, "suggestions");
            if (list && list->is_array()) {
                // An entry that is not a string is kept as its JSON text, so the number 12 is
                // offered as "12".
                for (const Json& s : *list)
                    out << (s.is_string() ? QString::fromStdString(s.get<std::string>())
                                          : QString::fromStdString(json_util::dump(s)));
            }
            return out;
        },
        _suggestions.next());
}

void GuitarBackingTracksSource::getTrackUri(const OnlineTrack& track,
                                            ResultCallback<QString> done) {
    // Resolving against the base lets pageUrl be relative or absolute; when nothing usable comes
    // out, the answer is an empty address without a request.
    const QString page = resolveAddress(base(), track.pageUrl);
    if (page.isEmpty()) {
        if (done) done(Result<QString>::success({}));
        return;
    }
    // The base is captured by value, so reading the page touches no member of this source. A page
    // without the audio element yields an empty address.
    fetchPage(QUrl(page), std::move(done), [site = base()](const HtmlDocument& doc) {
        const HtmlElement audio = doc.selectFirst(QStringLiteral("audio.js-audio"));
        return audio ? resolveAddress(site, audio.attribute(QStringLiteral("src"))) : QString();
    });
}

void GuitarBackingTracksSource::getPreviewUrl(const OnlineTrack& track,
                                              ResultCallback<QString> done) {
    getTrackUri(track, std::move(done));
}
