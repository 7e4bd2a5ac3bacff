#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "audio/online_sources/HtmlDocument.h"
#include "audio/online_sources/HttpClient.h"
#include "audio/online_sources/OnlineTrack.h"
#include "utilities/Async.h"

// Which request of one kind is the newest: the answer to an older one is dropped, and
// its page is not even parsed when the newer one came before the parse began.
class RequestTurns {
public:
    class Turn {
    public:
        Turn() = default;
        Turn(std::shared_ptr<std::atomic<quint64>> latest, quint64 mine)
            : _latest(std::move(latest)), _mine(mine) {}
        bool superseded() const { return _latest && _latest->load() != _mine; }

    private:
        std::shared_ptr<std::atomic<quint64>> _latest;
        quint64 _mine = 0;
    };
    Turn next() { return Turn(_latest, ++*_latest); }

private:
    std::shared_ptr<std::atomic<quint64>> _latest = std::make_shared<std::atomic<quint64>>(0);
};

// One online service that backing tracks can come from. A source keeps no state of its
// own beyond its base address and which of its searches is the newest; every operation
// answers later, on the event loop, and a callback may outlive the source that started
// it. Pages are read on a worker thread so that no page can hold up the window.
class OnlineSource {
public:
    virtual ~OnlineSource() = default;

    // The results for query, in page order.
    virtual void getSearchResults(const QString& query, ResultCallback<OnlineTracks> done) = 0;
    // Suggestions for the text being typed.
    virtual void getSuggestions(const QString& text, ResultCallback<QStringList> done) = 0;
    // The text to store as the track's path; empty when the result has no audio.
    virtual void getTrackUri(const OnlineTrack& track, ResultCallback<QString> done) = 0;
    // An address the player can open; empty when the result has no audio.
    virtual void getPreviewUrl(const OnlineTrack& track, ResultCallback<QString> done) = 0;

    // Stops the searches under way where that frees something (a program run for
    // them); their answers are no longer wanted.
    virtual void cancelSearches() {}
    // Gives up the track and preview address lookups under way in the same way: their
    // answers are no longer wanted, and a program run for them alone is stopped.
    virtual void cancelLookups() {}

    // The search screen's title for this source.
    virtual QString screenTitle() const { return QStringLiteral("Youtube"); }

    // text read from a page, as an absolute address on the site at base: relative ones
    // are resolved against it, and only http and https with a host are accepted. Empty
    // for anything else (javascript:, file:, data:, a missing attribute).
    static QString resolveAddress(const QUrl& base, const QString& text);
    // What a query or a path piece becomes inside an address: every byte but the
    // unreserved ones percent-encoded, so typed text can never add a path, query or
    // fragment of its own.
    static QString encodeComponent(const QString& text);
    // A base address without its trailing "/", for appending paths to.
    static QString baseText(const QUrl& base);
    // The site's host without a leading "www.", as the source is listed.
    static QString domainOf(const QUrl& site);

protected:
    // GETs url and answers what read (run on a worker) makes of the page's body. A
    // transport failure is passed on; any status but 200 answers the empty value (a
    // missing page has no results). Nothing is read when done is empty or the request's
    // turn has passed.
    template <class T, class Read>
    static void fetch(const QUrl& url, ResultCallback<T> done, Read read,
                      RequestTurns::Turn turn = {}) {
        fetchAnswer<T>(
            url, std::move(done),
            [read = std::move(read)](const QByteArray& body) {
                return Result<T>::success(read(body));
            },
            std::move(turn));
    }

    // fetch for an HTML page: read gets the parsed page; a page refused before parsing
    // fails the request with the reason.
    template <class T, class Read>
    static void fetchPage(const QUrl& url, ResultCallback<T> done, Read read,
                          RequestTurns::Turn turn = {}) {
        fetchAnswer<T>(
            url, std::move(done),
            [read = std::move(read)](const QByteArray& body) {
                const HtmlDocument page(body);
                if (!page.refusal().isEmpty()) return Result<T>::failure(page.refusal());
                return Result<T>::success(read(page));
            },
            std::move(turn));
    }

private:
    template <class T, class Read>
    static void fetchAnswer(const QUrl& url, ResultCallback<T> done, Read read,
                            RequestTurns::Turn turn) {
        HttpClient::instance().get(url, [done = std::move(done), read = std::move(read),
                                         turn](const Result<HttpResponse>& r) {
            if (!done || turn.superseded()) return;
            if (!r.ok()) return done(Result<T>::failure(r.error));
            if (r.value->status != 200) return done(Result<T>::success(T{}));
            auto answer = std::make_shared<std::optional<Result<T>>>();
            onWorker(
                [answer, read, turn, body = r.value->body] {
                    if (!turn.superseded()) *answer = read(body);
                },
                [answer, done, turn] {
                    if (*answer && !turn.superseded()) done(**answer);
                });
        });
    }

    // Runs work on a worker thread, then then on the event loop. Only values cross: the
    // callback, and what it holds, stay on the event loop's thread.
    static void onWorker(std::function<void()> work, std::function<void()> then);
};
