/*
 * Runs the online sources against a local fixture server and a fake video client, checking both
 * the requests they send and the results they read. A source answers through a callback, so await
 * spins the event loop until the answer comes and hands back its Result. The fixture points the
 * sites at the server before it builds the sources; a test then sets routes, calls a source and
 * compares. The last two tests count page parses through a global observer, to show on which
 * thread they run and that a superseded search costs none.
 */
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <optional>

#include "audio/SourceResolver.h"
#include "audio/online_sources/BackingTracksCoSource.h"
#include "audio/online_sources/GuitarBackingTracksSource.h"
#include "audio/online_sources/HtmlDocument.h"
#include "audio/online_sources/YoutubeSource.h"
#include "support/EventLoopWait.h"
#include "support/FakeVideoSiteClient.h"
#include "support/FixtureHttpServer.h"

namespace {

// Runs one asynchronous operation to its answer.
template <class T, class Start>
Result<T> await(Start start) {
    // When spinUntil gives up before the callback is called, the caller gets an ordinary failure,
    // so a silent source fails a check instead of hanging the test. T must be named in the call,
    // as it cannot be deduced from a lambda.
    std::optional<Result<T>> out;
    start([&](const Result<T>& r) { out = r; });
    if (!spinUntil([&] { return out.has_value(); }))
        return Result<T>::failure(QStringLiteral("no answer"));
    return *out;
}

const char* const kSuggestionsPath = "/static/storage/gbt/search/suggestions/";

// Points the sites at the fixture server before any source is made, and back after.
struct SitesAt {
    explicit SitesAt(const QUrl& base) {
        SourceResolver::resetForTests();
        GuitarBackingTracksSource::setBaseUrlForTests(base);
        BackingTracksCoSource::setBaseUrlForTests(base);
    }
    ~SitesAt() {
        GuitarBackingTracksSource::setBaseUrlForTests({});
        BackingTracksCoSource::setBaseUrlForTests({});
        SourceResolver::resetForTests();
    }
};

class OnlineSourcesTest : public ::testing::Test {
protected:
    QString base() const { return server.base().toString(); }

    Result<OnlineTracks> search(OnlineSource& source, const QString& query) {
        return await<OnlineTracks>([&](auto done) { source.getSearchResults(query, done); });
    }
    Result<QStringList> suggest(const QString& text) {
        return await<QStringList>([&](auto done) { gbt.getSuggestions(text, done); });
    }
    Result<QString> trackUri(OnlineSource& source, const OnlineTrack& t) {
        return await<QString>([&](auto done) { source.getTrackUri(t, done); });
    }

    // Members are built in this order and destroyed in reverse. The server must have its address
    // before sites passes it on, and sites must have set it before gbt and btco are made.
    FixtureHttpServer server;
    SitesAt sites{server.base()};
    GuitarBackingTracksSource gbt;
    BackingTracksCoSource btco;
};

// A header, two usable rows, one with a script address and one without cells. The raw string is
// delimited by ~ because alert(1)" holds the two characters that would close a plain one.
const QByteArray kGbtResults = R"~(<html><body><div class="gbt-b-section">
  <div class="gbt-b-section--table-row head"><div><span>Artist</span></div><div><span>Song</span></div></div>
  <div class="gbt-b-section--table-row"><div><a href="/artist/srv"> Stevie Ray Vaughan
    </a></div><div><a href="/backing-track/pride">Pride and Joy</a></div></div>
  <div class="gbt-b-section--table-row"><div><a>Gary Moore</a></div>
    <div><a href="https://cdn.example.org/p/2">Still Got the Blues</a></div></div>
  <div class="gbt-b-section--table-row"><div><a>Bad</a></div>
    <div><a href="javascript:alert(1)">Script</a></div></div>
  <div class="gbt-b-section--table-row"><div></div></div>
</div></body></html>)~";

}  // namespace

TEST_F(OnlineSourcesTest, TheGuitarSiteSearchSendsTheQueryEncodedAndReadsTheRowsAfterTheHeader) {
    // Characters with a meaning of their own in an address must arrive escaped: a bare & or #
    // would end the query early, and a bare + can be read as a space. The ö goes out as its two
    // UTF-8 bytes.
    const struct {
        QString query;
        QString target;
    } requests[] = {
        {"blues rock", "/search.php?query=blues%20rock"},
        {"rock&roll=1#x", "/search.php?query=rock%26roll%3D1%23x"},
        {"AC/DC ../x", "/search.php?query=AC%2FDC%20..%2Fx"},
        {"Motörhead+", "/search.php?query=Mot%C3%B6rhead%2B"},
    };
    for (const auto& r : requests) {
        server.requests.clear();
        search(gbt, r.query);
        EXPECT_EQ(server.requests, QStringList{r.target}) << r.query.toStdString();
    }

    server.route("/search.php?query=blues%20rock", kGbtResults);
    const auto found = search(gbt, "blues rock");
    ASSERT_TRUE(found.ok()) << found.error.toStdString();
    const OnlineTracks want{
        {"Pride and Joy", "Stevie Ray Vaughan", "", "", base() + "/backing-track/pride"},
        {"Still Got the Blues", "Gary Moore", "", "", "https://cdn.example.org/p/2"},
    };
    EXPECT_EQ(*found.value, want) << "the header, a script address and a row without cells "
                                     "give no result";
}

TEST_F(OnlineSourcesTest, TheGuitarSiteSearchGivesNothingForAHeaderAloneOrAnError) {
    // The only row is a full one with a link and still gives nothing: the first row counts as the
    // header, whatever it holds.
    server.route("/search.php?query=a",
                 "<div class='gbt-b-section--table-row'><div><a>A</a></div>"
                 "<div><a href='/x'>T</a></div></div>");
    server.route("/search.php?query=b", {500, kGbtResults});
    for (const QString q : {"a", "b", "missing"}) {
        const auto r = search(gbt, q);
        ASSERT_TRUE(r.ok()) << q.toStdString();
        EXPECT_TRUE(r.value->isEmpty()) << q.toStdString();
    }

    // A new source is made for the new address, since gbt was built with the old one. An error
    // status above was an empty success; here the connection itself fails, and so does the search.
    GuitarBackingTracksSource::setBaseUrlForTests(FixtureHttpServer::refusingBase());
    GuitarBackingTracksSource unreachable;
    EXPECT_FALSE(search(unreachable, "blues").ok()) << "a transport error fails the search";
}

TEST_F(OnlineSourcesTest, SuggestionsAskForTheFileOfTheFirstWordOnlyWhenItIsSafe) {
    // The file is named after the first typed word, in a folder named after its first character:
    // "blues in a" asks for b/blues.js. The 12 is a number in the JSON and comes out as text.
    server.route(QString(kSuggestionsPath) + "b/blues.js",
                 {200, R"({"suggestions":["blues in a","blues rock",12]})", "text/javascript"});
    // A leading space makes the first word empty, and slashes, backslashes or dot names could lead
    // to another folder, so none of these is asked for. The guitar sign takes two UTF-16 units in
    // a QString; the folder must be the whole character, four bytes in UTF-8, not half of it.
    const struct {
        QString typed;
        QString target;  // empty: no request
        QStringList result;
    } cases[] = {
        {"blues in a", "b/blues.js", {"blues in a", "blues rock", "12"}},
        {"blues", "b/blues.js", {"blues in a", "blues rock", "12"}},
        {" blues", "", {}},
        {"", "", {}},
        {"../x", "", {}},
        {"..", "", {}},
        {".", "", {}},
        {"a/b", "", {}},
        {"a\\b rock", "", {}},
        {"x?y#z", "x/x%3Fy%23z.js", {}},
        {"Ölrock", "%C3%96/%C3%96lrock.js", {}},
        {"\U0001F3B8riff", "%F0%9F%8E%B8/%F0%9F%8E%B8riff.js", {}},
    };
    for (const auto& c : cases) {
        server.requests.clear();
        const auto r = suggest(c.typed);
        ASSERT_TRUE(r.ok()) << c.typed.toStdString();
        EXPECT_EQ(*r.value, c.result) << c.typed.toStdString();
        const QStringList asked =
            c.target.isEmpty() ? QStringList{} : QStringList{kSuggestionsPath + c.target};
        EXPECT_EQ(server.requests, asked) << c.typed.toStdString();
    }
}

TEST_F(OnlineSourcesTest, SuggestionsThatAreNotJsonOrNotThereGiveNone) {
    // A script that is not JSON, JSON with a string where the list belongs, and for funk no file
    // at all: each gives an empty success, not an error.
    server.route(QString(kSuggestionsPath) + "r/rock.js", "var suggestions = ['rock'];");
    server.route(QString(kSuggestionsPath) + "j/jazz.js", R"({"suggestions":"jazz"})");
    for (const QString typed : {"rock", "jazz", "funk"}) {
        const auto r = suggest(typed);
        ASSERT_TRUE(r.ok()) << typed.toStdString();
        EXPECT_TRUE(r.value->isEmpty()) << typed.toStdString();
    }
}

TEST_F(OnlineSourcesTest, TheGuitarSiteTrackAddressIsTheAudioOfItsPageAndOnlyOnTheWeb) {
    // A relative address is resolved against the page: 1.mp3 on /track becomes /1.mp3 under the
    // base. An address that is not on the web gives an empty answer, not an error.
    const struct {
        const char* name;
        QByteArray page;  // empty: the page is missing (404)
        QString address;  // "@" stands for the base address
    } cases[] = {
        {"relative", R"(<audio class="player js-audio" src="/t/a.mp3"></audio>)", "@/t/a.mp3"},
        {"absolute", R"(<audio class="js-audio" src="https://cdn.example.org/a.mp3">)",
         "https://cdn.example.org/a.mp3"},
        {"first of two",
         R"(<audio class="js-audio" src="1.mp3"><audio class="js-audio" src="2.mp3">)", "@/1.mp3"},
        {"local file", R"(<audio class="js-audio" src="file:///etc/passwd">)", ""},
        {"script", R"~(<audio class="js-audio" src="javascript:alert(1)">)~", ""},
        {"no src", R"(<audio class="js-audio">)", ""},
        {"other audio", R"(<audio src="/t/a.mp3">)", ""},
        {"no audio", "<p>No audio found for this track</p>", ""},
        {"missing page", "", ""},
    };
    for (const auto& c : cases) {
        if (!c.page.isEmpty()) server.route("/track", c.page);
        OnlineTrack t;
        t.pageUrl = base() + "/track";
        const auto r = trackUri(gbt, t);
        ASSERT_TRUE(r.ok()) << c.name;
        EXPECT_EQ(*r.value, QString(c.address).replace("@", base())) << c.name;
        // Takes the page away again. Without this, the missing page case would be answered with
        // the page of the case before it.
        server.route("/track", {404, ""});
    }

    server.requests.clear();
    OnlineTrack script;
    script.pageUrl = "javascript:alert(1)";
    EXPECT_EQ(*trackUri(gbt, script).value, "") << "a page address that is not on the web";
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(OnlineSourcesTest, TheSecondSiteReadsEveryItemWithItsResolvedAudioAddress) {
    // Unlike on the guitar site, an item without a usable address is kept, with its title and
    // artist but no audio: items 2 and 3. Item 4 has neither button nor names, and the last one is
    // a span rather than a div, so both are left out.
    server.route("/search.php?text=blues%20rock", R"(<body>
      <div class="pl-in"><div>1</div><div><button data-url="/tracks/1.mp3"></button></div>
        <div><b> Albert King </b><i>Born Under a Bad Sign</i></div></div>
      <div class="pl-in x"><div>2</div><div><button></button></div>
        <div><b>Freddie King</b><i>Hide Away</i></div></div>
      <div class="pl-in"><div>3</div><div><button data-url="file:///etc/passwd"></button></div>
        <div><b>Nobody</b><i>Nothing</i></div></div>
      <div class="pl-in"><div>4</div></div>
      <span class="pl-in"><div></div></span>
    </body>)");
    const auto r = search(btco, "blues rock");
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const QString track = base() + "/tracks/1.mp3";
    const OnlineTracks want{
        {"Born Under a Bad Sign", "Albert King", track, "", track},
        {"Hide Away", "Freddie King", "", "", base()},
        {"Nothing", "Nobody", "", "", base()},
    };
    EXPECT_EQ(*r.value, want);
    EXPECT_EQ(*trackUri(btco, want[0]).value, track);
    EXPECT_EQ(*await<QString>([&](auto d) { btco.getPreviewUrl(want[0], d); }).value, track);
    EXPECT_TRUE(
        await<QStringList>([&](auto d) { btco.getSuggestions("blues", d); }).value->isEmpty());

    server.route("/search.php?text=none", {404, ""});
    EXPECT_TRUE(search(btco, "none").value->isEmpty());
}

TEST_F(OnlineSourcesTest, TheVideoSourceKeepsOnlyWellFormedIdsAndStoresThemAsYtPaths) {
    // The source is not handed this client, yet the query ends up in client.searches: it goes
    // through the instance set on VideoSiteClient, which is replaced by null at the end.
    FakeVideoSiteClient client;
    // Both good ids have 11 characters. "../../etc/x" has 11 too, so it has to fail for its dots
    // and slashes, while "short" fails for its length.
    client.results = {{"dQw4w9WgXcQ", "Slow blues in A", "Jam Club"},
                      {"../../etc/x", "Sneaky", "Someone"},
                      {"short", "Short", "Someone"},
                      {"a_b-C123456", "Shuffle", "Backing Co"}};
    YoutubeSource yt;
    const auto r = search(yt, "slow blues");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(client.searches, QStringList{"slow blues"});
    const OnlineTracks want{
        {"Slow blues in A", "Jam Club", "", "dQw4w9WgXcQ",
         "https://www.youtube.com/watch?v=dQw4w9WgXcQ"},
        {"Shuffle", "Backing Co", "", "a_b-C123456", "https://www.youtube.com/watch?v=a_b-C123456"},
    };
    EXPECT_EQ(*r.value, want);
    EXPECT_EQ(*trackUri(yt, want[0]).value, "yt:dQw4w9WgXcQ");
    OnlineTrack forged = want[0];
    forged.id = "x&list=1";
    EXPECT_EQ(*trackUri(yt, forged).value, "") << "no address from a malformed id";

    client.searchError = "quota";
    EXPECT_FALSE(search(yt, "x").ok());
    VideoSiteClient::setInstance(nullptr);
    EXPECT_FALSE(search(yt, "x").ok()) << "the null client finds nothing";
}

TEST_F(OnlineSourcesTest, AVideoPreviewPicksItsStreamOnceAndAPickedVideoOpensFromTheCache) {
    FakeVideoSiteClient client;
    // The first stream sets the type, and the highest bitrate of that type wins: mp4First000
    // starts with mp4, so 140000 beats 128000 and the webm stream of 160000 is passed over. The
    // ids all have 11 characters, so the last two cases fail for their streams, not their ids.
    const struct {
        QString id;
        std::vector<VideoAudioStream> streams;
        QString chosen;  // empty: the preview fails
    } cases[] = {
        {"webmFirst00",
         {{"https://v/webm160", "audio/webm", 160000},
          {"https://v/mp4-128", "audio/mp4", 128000},
          {"https://v/mp4-130", "audio/mp4", 130000}},
         "https://v/webm160"},
        {"mp4First000",
         {{"https://v/mp4-128", "audio/mp4", 128000},
          {"https://v/webm160", "audio/webm", 160000},
          {"https://v/mp4-140", "audio/mp4", 140000}},
         "https://v/mp4-140"},
        {"noStreams00", {}, ""},
        {"localFile00", {{"file:///etc/passwd", "audio/mp4", 1}}, ""},
    };
    YoutubeSource yt;
    for (const auto& c : cases) {
        client.manifests[c.id] = {c.streams};
        OnlineTrack t;
        t.id = c.id;
        const auto preview = await<QString>([&](auto d) { yt.getPreviewUrl(t, d); });
        if (c.chosen.isEmpty()) {
            EXPECT_FALSE(preview.ok()) << c.id.toStdString();
            continue;
        }
        ASSERT_TRUE(preview.ok()) << c.id.toStdString();
        EXPECT_EQ(*preview.value, c.chosen);

        const QString path = *trackUri(yt, t).value;
        EXPECT_EQ(path, "yt:" + c.id) << "the stored path is the id, not the stream";
        const auto opened = await<QString>([&](auto d) { SourceResolver::getSourceUrl(path, d); });
        EXPECT_EQ(*opened.value, c.chosen);
        EXPECT_EQ(client.manifestRequests.count(c.id), 1) << "the open reuses the preview's stream";
    }

    // Emptied so that only requests caused by the bad ids would show. The last of them has 12
    // letters, one too many.
    client.manifestRequests.clear();
    for (const QString bad : {"yt:../../x", "yt:", "yt:abcdefghijkl"}) {
        EXPECT_FALSE(await<QString>([&](auto d) { SourceResolver::getSourceUrl(bad, d); }).ok())
            << bad.toStdString();
    }
    EXPECT_TRUE(client.manifestRequests.isEmpty()) << "a malformed id reaches no client";
}

namespace {

// Atomic because a parse may run on a worker thread while the test reads the counts, and global
// because countParse takes no arguments.
std::atomic<int> g_parsesOnTheEventLoop{0};
std::atomic<int> g_parsesElsewhere{0};

void countParse() {
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        ++g_parsesOnTheEventLoop;
    else
        ++g_parsesElsewhere;
}

// The counts are zeroed before the observer goes in, and the destructor takes it out again, so
// parses of later tests are not counted.
struct CountingParses {
    CountingParses() {
        g_parsesOnTheEventLoop = 0;
        g_parsesElsewhere = 0;
        HtmlDocument::setParseObserverForTests(&countParse);
    }
    ~CountingParses() { HtmlDocument::setParseObserverForTests(nullptr); }
};

QByteArray times(const QByteArray& unit, qsizetype n) {
    QByteArray out;
    out.reserve(unit.size() * n);
    for (qsizetype i = 0; i < n; ++i) out += unit;
    return out;
}

}  // namespace

TEST_F(OnlineSourcesTest, PagesAreParsedOffTheEventLoopAndHostileOnesAreRefused) {
    CountingParses parses;
    // A result row at the very end, so only a full parse could find it.
    const QByteArray row =
        "<div class='gbt-b-section--table-row'><div><a>A</a></div><div><a href='/t'>T</a></div>"
        "</div>";
    // Two rows, because the first counts as the header: if this page were read, it would give one
    // result.
    server.route("/search.php?query=deep", times("<div>", 100000) + row + row);
    // A br tag is 4 bytes, so the page still fits the largest body and is refused for its tags,
    // not its size.
    server.route("/search.php?query=tags", times("<br>", HttpClient::kLargestBody / 4));
    QByteArray broken = kGbtResults;
    // Swaps some closing tags for wrong ones and adds stray ones after body; chop(20) then cuts
    // off exactly the closing tags of the section, body and html.
    broken.replace("</div></div>", "</span></div>").replace("<body>", "<body></td></p><<x>>");
    broken.chop(20);
    server.route("/search.php?query=broken", broken);

    const auto deep = search(gbt, "deep");
    EXPECT_EQ(deep.error, QStringLiteral("The page is nested too deeply to read"));
    const auto tags = search(gbt, "tags");
    EXPECT_EQ(tags.error, QStringLiteral("The page has too many elements to read"));
    const auto read = search(gbt, "broken");
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    EXPECT_EQ(read.value->size(), 2) << "broken markup is read as a browser reads it";

    server.route("/p", "<audio class='js-audio' src='/a.mp3'>");
    EXPECT_EQ(trackUri(gbt, OnlineTrack{"T", "A", "", "", base() + "/p"}).value, base() + "/a.mp3");
    EXPECT_EQ(g_parsesOnTheEventLoop, 0);
    // The deep page, the page of br tags, the broken one and the track page: refused pages are
    // counted as well.
    EXPECT_EQ(g_parsesElsewhere, 4);
}

TEST_F(OnlineSourcesTest, AnAnswerToASearchANewerOneSupersededIsDropped) {
    CountingParses parses;
    for (const char* target : {"/search.php?query=old", "/search.php?query=new",
                               "/search.php?text=old", "/search.php?text=new"})
        server.route(target, kGbtResults);
    for (OnlineSource* source : std::initializer_list<OnlineSource*>{&gbt, &btco}) {
        int oldAnswers = 0;
        std::optional<Result<OnlineTracks>> newAnswer;
        source->getSearchResults("old", [&](const auto&) { ++oldAnswers; });
        source->getSearchResults("new", [&](const auto& r) { newAnswer = r; });
        ASSERT_TRUE(spinUntil([&] { return newAnswer.has_value(); }));
        ASSERT_TRUE(newAnswer->ok());
        spinUntil([] { return false; }, 200);  // time for a late answer to arrive
        EXPECT_EQ(oldAnswers, 0);
    }
    // One parse for each of the two sources, that of its new search.
    EXPECT_EQ(g_parsesElsewhere, 2) << "a superseded page is not even parsed";
    // Searches of another source, and suggestions, are not held up by them.
    GuitarBackingTracksSource other;
    server.route(QString(kSuggestionsPath) + "b/blues.js", R"({"suggestions":["blues rock"]})");
    int answers = 0;
    // This source has the same class as gbt, yet the newer search of gbt does not supersede its
    // search: that holds only within one object. All three answers must come, two searches and the
    // suggestions.
    other.getSearchResults("old", [&](const auto&) { ++answers; });
    gbt.getSearchResults("new", [&](const auto&) { ++answers; });
    gbt.getSuggestions("blues", [&](const auto&) { ++answers; });
    EXPECT_TRUE(spinUntil([&] { return answers == 3; }));
}
