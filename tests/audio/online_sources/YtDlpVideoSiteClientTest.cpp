/*
 * Drives a video-site client that answers searches and manifest lookups by running yt-dlp as a
 * separate process. The fixture scripts a fake program per kind of request, puts a client over it
 * and pumps the event loop until a callback delivers a Result. The fake records the arguments of
 * its runs, so a test can check what was asked as well as what came back. Requests also arrive
 * through the process-wide VideoSiteClient instance and through SourceResolver, and that shared
 * state has to be put back between tests. Timeouts follow a virtual clock, while process output
 * and exit are awaited in real time.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

#include "audio/SourceResolver.h"
#include "audio/online_sources/YoutubeSource.h"
#include "audio/online_sources/YtDlpVideoSiteClient.h"
#include "support/EventLoopWait.h"
#include "support/FakeVideoSiteClient.h"
#include "support/FakeYtDlp.h"
#include "support/VirtualScheduler.h"

namespace {

using Kind = FakeYtDlp::Kind;

// PATH for the length of a test.
struct PathIs {
    // The initialiser copies the old value before the body overwrites the variable. Instances that
    // overlap must end in reverse order, or the wrong PATH is put back.
    explicit PathIs(const QString& path) : _old(qgetenv("PATH")) { qputenv("PATH", path.toUtf8()); }
    ~PathIs() { qputenv("PATH", _old); }
    QByteArray _old;
};

// Gives a test a scripted program and, after install(), a client over it. The two helpers turn the
// callback interface into plain return values.
class YtDlpVideoSiteClientTest : public ::testing::Test {
protected:
    // Resolver state outlives a single test, so it is cleared on both sides: before, against what
    // earlier tests left, and after, for those that follow.
    YtDlpVideoSiteClientTest() { SourceResolver::resetForTests(); }
    ~YtDlpVideoSiteClientTest() override { SourceResolver::resetForTests(); }

    // The instance is set from a raw pointer and ownership stays with the fixture, so the client
    // has to exist first and live as long as requests go through VideoSiteClient.
    void install() {
        client = std::make_unique<YtDlpVideoSiteClient>(fake.program());
        VideoSiteClient::setInstance(client.get());
    }

    // Waits by running the event loop, since the answer arrives from a process. An empty `out`
    // means the callback has not run; the "no answer" error then keeps a missing callback apart
    // from a failure the client reported.
    Result<std::vector<VideoSearchResult>> search(const QString& query) {
        std::optional<Result<std::vector<VideoSearchResult>>> out;
        client->search(query, [&](const auto& r) { out = r; });
        if (!spinUntil([&] { return out.has_value(); })) return {std::nullopt, "no answer"};
        return *out;
    }
    // waitMs limits the real time spent here and is separate from the client's own timeout, which
    // reports a different error. The default of 10 s is raised for answers that take long to
    // transfer.
    Result<VideoStreamManifest> manifest(const QString& id, int waitMs = 10000) {
        std::optional<Result<VideoStreamManifest>> out;
        client->getManifest(id, [&](const auto& r) { out = r; });
        if (!spinUntil([&] { return out.has_value(); }, waitMs)) return {std::nullopt, "no answer"};
        return *out;
    }

    // Members are destroyed in reverse order: the client goes first, ending its runs while the
    // fake program's object still exists.
    FakeYtDlp fake;
    std::unique_ptr<YtDlpVideoSiteClient> client;
};

}  // namespace

TEST_F(YtDlpVideoSiteClientTest, ASearchReachesYtDlpAsOneArgumentWhateverTheQueryHolds) {
    install();
    fake.answer(Kind::search, FakeYtDlp::recorded(QStringLiteral("search.json")));
    // Besides one plain query these hold what an option parser or a shell would act on: leading
    // dashes, both kinds of quotes, command substitution, a pipe and a redirection. The last one
    // checks that text outside ASCII survives.
    const QString queries[] = {
        QStringLiteral("blues in a"),
        QStringLiteral("--exec rm -rf ~"),
        QStringLiteral("-o /tmp/x"),
        QStringLiteral(R"(he said "slow blues" 'in A')"),
        QStringLiteral("$(touch pwned); `id` | cat > x"),
        QStringLiteral("Mötley Crüe – 日本"),
    };
    for (const QString& q : queries) {
        SCOPED_TRACE(q.toStdString());
        ASSERT_TRUE(search(q).ok());
        // The prefix and the query form a single argument. "-o /tmp/x" arrives as "ytsearch10:-o
        // /tmp/x", which no longer starts with a dash and so cannot be read as an option.
        const QStringList expected{QStringLiteral("--ignore-config"),
                                   QStringLiteral("--flat-playlist"), QStringLiteral("-J"),
                                   QStringLiteral("ytsearch10:") + q};
        EXPECT_EQ(fake.runs().constLast(), expected);
    }
    // Six queries must give six runs: none is answered without the program and none starts it
    // twice.
    EXPECT_EQ(fake.runs().size(), qsizetype(std::size(queries)));
}

TEST_F(YtDlpVideoSiteClientTest, SearchResultsBecomeVideosWithTheirAuthorsAndOnlyWellFormedIds) {
    install();
    fake.answer(Kind::search, FakeYtDlp::recorded(QStringLiteral("search.json")));
    // The source reaches the client through VideoSiteClient::instance(), so this covers the step
    // from raw search results to tracks as well as the parsing.
    std::optional<Result<OnlineTracks>> out;
    YoutubeSource().getSearchResults(QStringLiteral("blues"), [&](const auto& r) { out = r; });
    ASSERT_TRUE(spinUntil([&] { return out.has_value(); }));
    ASSERT_TRUE(out->ok()) << out->error.toStdString();
    // The channel among the results has no video id and is left out; a video without an
    // uploader is credited to its channel.
    const OnlineTracks expected{
        {QStringLiteral("Slow Blues Backing Track in A"),
         QStringLiteral("Jam Tracks Channel"),
         {},
         QStringLiteral("aB3_xY9-kLm"),
         QStringLiteral("https://www.youtube.com/watch?v=aB3_xY9-kLm")},
        {QStringLiteral("A Minor Blues Jam – \"Texas\" style"),
         QStringLiteral("Groove Sessions"),
         {},
         QStringLiteral("-Qr7sT0uVwX"),
         QStringLiteral("https://www.youtube.com/watch?v=-Qr7sT0uVwX")},
        {QStringLiteral("12 Bar Shuffle in A"),
         QStringLiteral("Sam's Backing Tracks"),
         {},
         QStringLiteral("Zz9yY8xX7wW"),
         QStringLiteral("https://www.youtube.com/watch?v=Zz9yY8xX7wW")},
    };
    EXPECT_EQ(*out->value, expected);
}

TEST_F(YtDlpVideoSiteClientTest,
       AManifestAsksForTheIdAfterTheEndOfOptionsAndKeepsProgressiveAudio) {
    install();
    fake.answer(Kind::manifest, FakeYtDlp::recorded(QStringLiteral("manifest.json")));
    // An id may begin with a dash, as this one does. Without the "--" in front of it yt-dlp would
    // take it for an option.
    const auto r = manifest(QStringLiteral("-Qr7sT0uVwX"));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(fake.runs().constLast(),
              (QStringList{"--ignore-config", "--no-playlist", "-J", "--", "-Qr7sT0uVwX"}));
    // Storyboards, segmented and playlist streams, video-only and muxed formats are not
    // sound the player can open on its own.
    std::vector<std::pair<QString, qint64>> streams;
    // Reduced to type and bitrate so that a failure prints readable pairs. The vectors are
    // compared in order, so the sequence of the streams counts too.
    for (const auto& s : r.value->audioOnly) streams.emplace_back(s.mimeType, s.bitrate);
    const std::vector<std::pair<QString, qint64>> expected{
        {"audio/mp4", 48782}, {"audio/webm", 53511}, {"audio/mp4", 129502}, {"audio/webm", 136093}};
    EXPECT_EQ(streams, expected);

    // The mp4 of the higher bitrate replaces the first stream; the webm after it does not.
    std::optional<Result<QString>> url;
    // The fake gives the same recorded manifest for this other id. Of the four streams the choice
    // falls on the mp4 at 129502, although the webm at 136093 has the higher bitrate.
    SourceResolver::getSourceUrl(QStringLiteral("yt:aB3_xY9-kLm"), [&](const auto& u) { url = u; });
    ASSERT_TRUE(spinUntil([&] { return url.has_value(); }));
    ASSERT_TRUE(url->ok()) << url->error.toStdString();
    // The "&" closes the number, so that a longer one beginning with 140 would not match.
    EXPECT_TRUE(url->value->contains(QStringLiteral("itag=140&"))) << url->value->toStdString();
}

TEST_F(YtDlpVideoSiteClientTest, ManifestFormatsAreReadWithoutTrustingTheirShape) {
    // Rates are given in thousands of bits: a tbr of 96 becomes 96000, and a null abr with no tbr
    // becomes 0 without losing the stream. In the last case all five entries are dropped one by
    // one: a bare number, one without url, one without acodec, one with ftp and one without
    // vcodec.
    const struct {
        const char* name;
        QByteArray json;
        std::vector<std::pair<QString, qint64>> streams;
    } cases[] = {
        {"bitrate from tbr without abr",
         R"({"formats":[{"ext":"m4a","protocol":"https","acodec":"mp4a","vcodec":"none","url":"https://a/1","tbr":96}]})",
         {{"audio/mp4", 96000}}},
        {"no bitrate at all",
         R"({"formats":[{"ext":"webm","protocol":"http","acodec":"opus","vcodec":"none","url":"https://a/1","abr":null}]})",
         {{"audio/webm", 0}}},
        {"no formats", R"({"id":"x"})", {}},
        {"formats of the wrong type", R"({"formats":"many"})", {}},
        {"formats without url, codecs or of unknown protocol",
         R"({"formats":[7,{"ext":"m4a","protocol":"https","acodec":"mp4a","vcodec":"none"},
            {"ext":"m4a","protocol":"https","vcodec":"none","url":"https://a/2"},
            {"ext":"m4a","protocol":"ftp","acodec":"mp4a","vcodec":"none","url":"ftp://a/3"},
            {"ext":"m4a","protocol":"https","acodec":"mp4a","url":"https://a/4"}]})",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Parsing is a static function of the bytes, so no client is installed and no process
        // runs.
        const auto r = YtDlpVideoSiteClient::readManifest(c.json);
        // A manifest that yields no stream still counts as read; the caller sees an empty list,
        // not an error.
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        std::vector<std::pair<QString, qint64>> streams;
        for (const auto& s : r.value->audioOnly) streams.emplace_back(s.mimeType, s.bitrate);
        EXPECT_EQ(streams, c.streams);
    }
}

TEST_F(YtDlpVideoSiteClientTest, AFailingRunShowsTheLastLineYtDlpWrote) {
    install();
    // The brackets balance, so this is well-formed JSON. Only a limit on nesting can turn it down,
    // before the depth uses up the stack.
    const QByteArray deep = QByteArray(5000, '[') + QByteArray(5000, ']');
    // The first case ends in a blank line and begins with a warning, and both are passed over for
    // the ERROR line. With nothing on the error stream the exit code has to serve, and with exit
    // code 0 the unreadable answer itself is the failure.
    const struct {
        const char* name;
        QByteArray out, err;
        int status;
        QString error;
    } cases[] = {
        {"an error after warnings",
         {},
         "WARNING: [youtube] unable to extract yt initial data\n"
         "ERROR: [youtube] aB3_xY9-kLm: Video unavailable. This video is private\n\n",
         1,
         "ERROR: [youtube] aB3_xY9-kLm: Video unavailable. This video is private"},
        {"an exit code alone", {}, {}, 2, "yt-dlp ended with exit code 2"},
        {"an answer that is not JSON",
         "Traceback (most recent call last):",
         {},
         0,
         "yt-dlp's answer could not be read"},
        {"an answer nested too deeply", deep, {}, 0, "yt-dlp's answer could not be read"},
        {"garbage", "\x01\xfe{{ not json", {}, 0, "yt-dlp's answer could not be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Output, error text and status are all set again for each case, so nothing scripted for
        // the previous one shows through.
        fake.answer(Kind::search, c.out);
        fake.fail(Kind::search, c.err, c.status);
        const auto r = search(QStringLiteral("blues"));
        EXPECT_FALSE(r.ok());
        // The parser's own wording ("[json.exception.parse_error.101] ...") means nothing
        // to the user; it goes to the debug output.
        EXPECT_EQ(r.error, c.error);
    }
}

TEST_F(YtDlpVideoSiteClientTest, AHangingRunIsKilledAtTheTimeoutAndSaysSo) {
    VirtualScheduler clock;
    install();
    fake.hang(Kind::manifest);
    std::optional<Result<VideoStreamManifest>> out;
    client->getManifest(QStringLiteral("aB3_xY9-kLm"), [&](const auto& r) { out = r; });
    // The timeout should strike a program that is really running, so the test waits for the
    // recorded run before it moves the clock.
    ASSERT_TRUE(spinUntil([&] { return fake.runs().size() == 1; }));
    // One millisecond short of the limit there must be no answer. Processing events gives one that
    // came too early the chance to show itself.
    clock.advance(YtDlpVideoSiteClient::kTimeoutMs - 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(out.has_value());
    clock.advance(1);
    // The answer comes once the killed program has ended.
    ASSERT_TRUE(spinUntil([&] { return out.has_value(); }));
    EXPECT_EQ(out->error, QStringLiteral("yt-dlp did not answer within 60 s"));
}

// The user gives up a hanging search: its run ends at once, and a manifest being read
// for a preview meanwhile goes on.
TEST_F(YtDlpVideoSiteClientTest, CancellingTheSearchesKillsTheirRunsOnly) {
    VirtualScheduler clock;
    install();
    fake.hang(Kind::search);
    fake.hang(Kind::manifest);
    std::optional<Result<std::vector<VideoSearchResult>>> found;
    // This local hides the fixture's manifest() helper. The lookup goes to the client directly,
    // because the helper would block until it was answered.
    std::optional<Result<VideoStreamManifest>> manifest;
    client->search(QStringLiteral("blues"), [&](const auto& r) { found = r; });
    client->getManifest(QStringLiteral("aB3_xY9-kLm"), [&](const auto& r) { manifest = r; });
    // Both programs must be under way before the cancel, or the test would not show that a running
    // search is ended and a running lookup spared.
    ASSERT_TRUE(spinUntil([&] { return fake.runs().size() == 2; }));
    client->cancelSearches();
    ASSERT_TRUE(spinUntil([&] { return found.has_value(); }));
    EXPECT_EQ(found->error, QStringLiteral("The search was cancelled"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(manifest.has_value());
    // The lookup that was spared still has its own timeout. Ending with that message, and not the
    // cancel message, shows that its run was left alone.
    clock.advance(YtDlpVideoSiteClient::kTimeoutMs);
    ASSERT_TRUE(spinUntil([&] { return manifest.has_value(); }));
    EXPECT_EQ(manifest->error, QStringLiteral("yt-dlp did not answer within 60 s"));
}

// A preview given up: the run reading that video's manifest ends at once; the search and
// the other video's lookup go on.
TEST_F(YtDlpVideoSiteClientTest, CancellingAManifestKillsThatRunOnly) {
    VirtualScheduler clock;
    install();
    fake.hang(Kind::search);
    fake.hang(Kind::manifest);
    std::optional<Result<std::vector<VideoSearchResult>>> found;
    std::optional<Result<VideoStreamManifest>> given, other;
    client->search(QStringLiteral("blues"), [&](const auto& r) { found = r; });
    client->getManifest(QStringLiteral("aB3_xY9-kLm"), [&](const auto& r) { given = r; });
    client->getManifest(QStringLiteral("zZ9_xY9-kLm"), [&](const auto& r) { other = r; });
    // All three runs have to be going, so that the cancel has two others it could wrongly hit: a
    // different kind of request, and the same kind with another id.
    ASSERT_TRUE(spinUntil([&] { return fake.runs().size() == 3; }));
    client->cancelManifest(QStringLiteral("aB3_xY9-kLm"));
    ASSERT_TRUE(spinUntil([&] { return given.has_value(); }));
    EXPECT_EQ(given->error, QStringLiteral("The lookup was cancelled"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(found.has_value());
    EXPECT_FALSE(other.has_value());
    // The search and the other lookup hang until their timeouts, so a single advance ends both.
    clock.advance(YtDlpVideoSiteClient::kTimeoutMs);
    ASSERT_TRUE(spinUntil([&] { return found.has_value() && other.has_value(); }));
    EXPECT_EQ(other->error, QStringLiteral("yt-dlp did not answer within 60 s"));
}

TEST_F(YtDlpVideoSiteClientTest, AnAnswerLargerThanAnyManifestIsRefused) {
    install();
    QFile big(fake.folder() + QStringLiteral("/manifest.json"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    const QByteArray block(1024 * 1024, ' ');
    // The `<=` adds one block beyond the limit. Were the limit 32 blocks, i would run from 0 to 32
    // and write 33.
    for (qint64 i = 0; i <= YtDlpVideoSiteClient::kLargestOutput / block.size(); ++i)
        big.write(block);
    // QFile buffers its writes; closing puts the last of them on disk before the program reads the
    // file.
    big.close();
    // Some 32 MB through a pipe: on a loaded machine that alone can take ten seconds.
    const auto r = manifest(QStringLiteral("aB3_xY9-kLm"), 60000);
    // Blanks alone are not JSON either, so the exact message matters: it shows that the size
    // stopped the answer and not the parser.
    EXPECT_EQ(r.error, QStringLiteral("yt-dlp's answer is too large"));
}

TEST_F(YtDlpVideoSiteClientTest, RunsStillGoingAreKilledWhenTheClientGoes) {
    install();
    fake.hang(Kind::search);
    bool answered = false;
    client->search(QStringLiteral("blues"), [&](const auto&) { answered = true; });
    ASSERT_TRUE(spinUntil([&] { return fake.runs().size() == 1; }));
    QFile pidFile(fake.folder() + QStringLiteral("/pid"));
    // The file can exist before the number is in it, hence the check of its size as well.
    ASSERT_TRUE(spinUntil([&] { return pidFile.exists() && pidFile.size() > 0; }));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const pid_t pid = pid_t(pidFile.readAll().trimmed().toInt());
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing and only asks whether the process exists. A child that has ended
    // but not been waited for still counts as existing, so the failing call below proves both.
    EXPECT_EQ(::kill(pid, 0), 0);
    client.reset();
    EXPECT_NE(::kill(pid, 0), 0);  // gone, and reaped
    QCoreApplication::processEvents();
    // Destroying the client drops its open requests without an answer, so a caller must not count
    // on the callback as its cue to clean up.
    EXPECT_FALSE(answered);
}

// Without the program the user is told what to install.
const QString kNoClient = QStringLiteral(
    "No video-site client on this system: install yt-dlp (sudo apt-get install yt-dlp, or pipx "
    "install yt-dlp for a current release)");

TEST_F(YtDlpVideoSiteClientTest, TheClientIsInstalledOnlyWhenYtDlpIsOnPath) {
    QObject owner;
    {
        // PATH names only an empty folder, so the lookup fails even on a machine that has yt-dlp.
        const QTemporaryDir empty;
        PathIs path(empty.path());
        YtDlpVideoSiteClient::installIfFound(&owner);
        std::optional<QString> error;
        // There is no wait here: without a client the error is delivered before search() returns.
        VideoSiteClient::instance().search(QStringLiteral("blues"),
                                           [&](const auto& r) { error = r.error; });
        EXPECT_EQ(error, kNoClient);
    }
    {
        // The fake's folder comes first, so it wins over a yt-dlp installed on the machine, and
        // the rest of PATH stays usable.
        PathIs path(fake.folder() + QStringLiteral(":") + QString::fromUtf8(qgetenv("PATH")));
        YtDlpVideoSiteClient::installIfFound(&owner);
    }
    fake.answer(Kind::search, FakeYtDlp::recorded(QStringLiteral("search.json")));
    std::optional<Result<std::vector<VideoSearchResult>>> out;
    // PATH is already back to its old value here. That the fake still runs shows that the client
    // kept the location found at installation.
    VideoSiteClient::instance().search(QStringLiteral("blues"), [&](const auto& r) { out = r; });
    ASSERT_TRUE(spinUntil([&] { return out.has_value(); }));
    EXPECT_TRUE(out->ok()) << out->error.toStdString();
    EXPECT_EQ(fake.runs().size(), 1);
    // Owned by the owner; going with it puts the null client back.
    delete owner.findChild<YtDlpVideoSiteClient*>();
    std::optional<QString> error;
    VideoSiteClient::instance().search(QStringLiteral("blues"),
                                       [&](const auto& r) { error = r.error; });
    EXPECT_EQ(error, kNoClient);
}

TEST_F(YtDlpVideoSiteClientTest, AProgramThatCannotStartFailsTheRequest) {
    // Nothing exists at this path. The failure to start has to reach the callback as an error,
    // since no exit of a program will follow to report it.
    client = std::make_unique<YtDlpVideoSiteClient>(fake.folder() + QStringLiteral("/missing"));
    const auto r = search(QStringLiteral("blues"));
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("yt-dlp could not be started")))
        << r.error.toStdString();
}

// yt-dlp installed while the program runs is found by its next use, without a restart.
TEST_F(YtDlpVideoSiteClientTest, YtDlpInstalledWhileTheProgramRunsIsFoundByTheNextUse) {
    // What the user does next: search, or open a "yt:" track of the library.
    using Ask = std::function<std::optional<QString>()>;
    YoutubeSource source;
    // Both ways return the error text: empty after success, nullopt if no answer came in time. The
    // comparisons below can therefore tell silence from success.
    const std::pair<const char*, Ask> ways[] = {
        {"a search",
         [&source]() -> std::optional<QString> {
             std::optional<QString> error;
             source.getSearchResults(QStringLiteral("blues"),
                                     [&](const auto& r) { error = r.error; });
             spinUntil([&] { return error.has_value(); });
             return error;
         }},
        {"opening a video track",
         []() -> std::optional<QString> {
             std::optional<QString> error;
             SourceResolver::getSourceUrl(QStringLiteral("yt:aB3_xY9-kLm"),
                                          [&](const auto& r) { error = r.error; });
             spinUntil([&] { return error.has_value(); });
             return error;
         }},
    };
    for (const auto& [name, ask] : ways) {
        SCOPED_TRACE(name);
        // Both rounds start without resolver state from the one before, which could otherwise
        // answer in place of a new lookup.
        SourceResolver::resetForTests();
        QObject owner;
        const QTemporaryDir empty;
        auto path = std::make_unique<PathIs>(empty.path());
        YtDlpVideoSiteClient::installOnFirstUse(&owner);
        EXPECT_EQ(ask(), kNoClient);

        // The first PATH must be restored before the next object is made. Assigning over it would
        // build the new one first, and the old destructor would then wipe out the PATH just set.
        path.reset();
        path = std::make_unique<PathIs>(fake.folder() + QStringLiteral(":") +
                                        QString::fromUtf8(qgetenv("PATH")));
        fake.answer(Kind::search, FakeYtDlp::recorded(QStringLiteral("search.json")));
        fake.answer(Kind::manifest, FakeYtDlp::recorded(QStringLiteral("manifest.json")));
        // The first use found nothing, and that must not be remembered: this second use has to
        // look at PATH again.
        EXPECT_EQ(ask(), QString()) << "found without a restart";
        path.reset();
        delete owner.findChild<YtDlpVideoSiteClient*>();
        // The waiting lookup was registered with `owner`, which dies at the end of this round, so
        // it is withdrawn here.
        VideoSiteClient::installOnFirstUse({});
    }
}

// Start-up does not search PATH for the client: the search waits for the first use of
// the video site, and runs once.
TEST(VideoSiteClientFirstUse, TheClientIsLookedForWhenTheSiteIsFirstUsedAndOnlyThen) {
    int lookups = 0;
    VideoSiteClient::installOnFirstUse([&lookups] { ++lookups; });
    EXPECT_EQ(lookups, 0);
    // The first call triggers the lookup and the second does not, even though this lookup
    // installed no client.
    VideoSiteClient::instance();
    VideoSiteClient::instance();
    EXPECT_EQ(lookups, 1);

    // A client installed before the first use leaves the lookup waiting.
    VideoSiteClient::installOnFirstUse([&lookups] { ++lookups; });
    {
        // The fake takes the place of the instance while it lives. Asking for the instance then
        // finds a client, so the lookup is not run and the count stays at 1.
        FakeVideoSiteClient fake;
        EXPECT_EQ(&VideoSiteClient::instance(), &fake);
    }
    EXPECT_EQ(lookups, 1);
    // The second lookup is still waiting and refers to the local counter, so it has to be
    // withdrawn before the test returns.
    VideoSiteClient::installOnFirstUse({});
}
