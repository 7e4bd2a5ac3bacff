/*
 * Checks how a stored track path turns into an address the player can open: a video id is looked
 * up through a client, a bookmark goes to the platform's picker, and other paths pass through for
 * a later check of what is playable. The video client used here holds its requests until a test
 * answers them, which lets a test join, give up or retry a lookup while it is pending; the picker
 * answers at once. The resolver keeps its cache and waiting askers between calls, so the fixture
 * resets it around each test.
 */
#include <gtest/gtest.h>

#include <optional>

#include "audio/PlayableAddress.h"
#include "audio/SourceResolver.h"
#include "audio/online_sources/VideoSiteClient.h"
#include "audio_picker/AudioPicker.h"

namespace {

// Answers manifest requests when told to, counting them.
class FakeVideoSiteClient final : public VideoSiteClient {
public:
    // Registers itself for its own lifetime, so only one may live at a time: the end of either
    // would leave none registered.
    FakeVideoSiteClient() { VideoSiteClient::setInstance(this); }
    ~FakeVideoSiteClient() override { VideoSiteClient::setInstance(nullptr); }
    void getManifest(const QString& id, ResultCallback<VideoStreamManifest> done) override {
        requests << id;
        pending.push_back(std::move(done));
    }
    void answer(VideoStreamManifest m) {
        // The list is taken out first because a callback may ask again: its new request then waits
        // for the next answer() instead of growing the list being walked.
        auto list = std::move(pending);
        pending.clear();
        for (auto& cb : list) cb(Result<VideoStreamManifest>::success(m));
    }
    // Only noted; the pending callback stays, so that a test can deliver the stopped lookup's late
    // answer itself.
    void cancelManifest(const QString& id) override { cancelled << id; }
    QStringList requests;
    QStringList cancelled;
    std::vector<ResultCallback<VideoStreamManifest>> pending;
};

class RecordingPickerPlatform final : public AudioPickerPlatform {
public:
    void invoke(const QString& method, const QVariantMap& args,
                ResultCallback<QVariant> done) override {
        calls << method + "=" + args.value("bookmark").toString();
        done(Result<QVariant>::success(reply));
    }
    QStringList calls;
    QVariant reply;
};

Result<QString> resolve(const QString& path) {
    // Fits only paths answered within the call: the callback writes to a local that is gone once
    // this returns. The starting failure makes an answer that never came count as not ok.
    Result<QString> out = Result<QString>::failure("not answered");
    SourceResolver::getSourceUrl(path, [&](const Result<QString>& r) { out = r; });
    return out;
}

class SourceResolverTest : public ::testing::Test {
protected:
    void SetUp() override { SourceResolver::resetForTests(); }
    void TearDown() override {
        SourceResolver::resetForTests();
        // The platform object is a local of the test body and already destroyed by now, so the
        // pointer to it must not remain.
        AudioPicker::setPlatformForTests(nullptr);
    }
};

}  // namespace

TEST_F(SourceResolverTest, AVideoIsLookedUpOncePerRun) {
    FakeVideoSiteClient client;
    std::vector<Result<QString>> answers;
    for (int i = 0; i < 2; ++i)
        SourceResolver::getSourceUrl("yt:abcdefghijk",
                                     [&](const Result<QString>& r) { answers.push_back(r); });
    EXPECT_EQ(client.requests, QStringList{"abcdefghijk"})
        << "a second open waits for the first lookup";
    client.answer({{{"https://v/a.webm", "audio/webm", 160000}}});
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(*answers[1].value, "https://v/a.webm");
    // Comes from the cache within the call: nothing is pending, and the request count stays at 1.
    EXPECT_EQ(*resolve("yt:abcdefghijk").value, "https://v/a.webm");
    EXPECT_EQ(client.requests.size(), 1);
}

// A preview given up stops its lookup only when no one else waits for that video (the
// player may be opening the same track), and the answer of a stopped lookup reaches no
// one, not even whoever asks for the video after it.
TEST_F(SourceResolverTest, AGivenUpLookupStopsOnlyWhenNoOneElseWaits) {
    FakeVideoSiteClient client;
    std::vector<QString> preview, player, later;
    auto into = [](std::vector<QString>& v) {
        return [&v](const Result<QString>& r) { v.push_back(r.ok() ? *r.value : r.error); };
    };
    const auto previewTicket = SourceResolver::getSourceUrl("yt:abcdefghijk", into(preview));
    SourceResolver::getSourceUrl("yt:abcdefghijk", into(player));
    ASSERT_NE(previewTicket, 0u);
    SourceResolver::giveUp(previewTicket);
    EXPECT_TRUE(client.cancelled.isEmpty()) << "the player still waits for it";
    client.answer({{{"https://v/a.webm", "audio/webm", 160000}}});
    EXPECT_TRUE(preview.empty()) << "a given-up asker is not called";
    EXPECT_EQ(player, std::vector<QString>{"https://v/a.webm"});

    const auto alone = SourceResolver::getSourceUrl("yt:bbbbbbbbbbb", into(preview));
    SourceResolver::giveUp(alone);
    EXPECT_EQ(client.cancelled, QStringList{"bbbbbbbbbbb"});
    SourceResolver::getSourceUrl("yt:bbbbbbbbbbb", into(later));
    EXPECT_EQ(client.requests, (QStringList{"abcdefghijk", "bbbbbbbbbbb", "bbbbbbbbbbb"}))
        << "asked again after the stopped lookup";
    // The stopped run's failure comes first, then the new run's answer.
    auto stopped = std::move(client.pending[0]);
    // Taken out of the list so that answer() below reaches only the new run.
    client.pending.erase(client.pending.begin());
    stopped(Result<VideoStreamManifest>::failure("The lookup was cancelled"));
    EXPECT_TRUE(later.empty()) << "the stopped lookup's answer is not the new one's";
    client.answer({{{"https://v/b.m4a", "audio/mp4", 128000}}});
    EXPECT_EQ(later, std::vector<QString>{"https://v/b.m4a"});
    EXPECT_TRUE(preview.empty());
    SourceResolver::giveUp(previewTicket);  // long answered: nothing happens
    SourceResolver::giveUp(0);
    EXPECT_EQ(client.cancelled.size(), 1);
}

// The first stream is the one to beat, whatever its type, and a later one replaces it only if it
// is MP4 and has a strictly higher bitrate. So webm 160 survives MP4 at 128 and 130, while MP4 128
// ignores webm 160 and gives way to MP4 140.
TEST_F(SourceResolverTest, TheStreamChoiceKeepsTheFirstUnlessALaterMp4IsRicher) {
    struct Case {
        const char* name;
        std::vector<VideoAudioStream> streams;
        QString chosen;
    };
    const Case cases[] = {
        {"webm first",
         {{"webm160", "audio/webm", 160},
          {"mp4-128", "audio/mp4", 128},
          {"mp4-130", "audio/mp4", 130}},
         "webm160"},
        {"mp4 first",
         {{"mp4-128", "audio/mp4", 128},
          {"webm160", "audio/webm", 160},
          {"mp4-140", "audio/mp4", 140}},
         "mp4-140"},
        {"equal bitrate keeps the first", {{"a", "audio/mp4", 128}, {"b", "audio/mp4", 128}}, "a"},
    };
    for (const auto& c : cases) {
        auto r = VideoSiteClient::getHighestBitrateMP4(c.streams);
        ASSERT_TRUE(r.ok()) << c.name;
        EXPECT_EQ(r.value->url, c.chosen) << c.name;
    }
    EXPECT_FALSE(VideoSiteClient::getHighestBitrateMP4({}).ok());

    FakeVideoSiteClient client;
    SourceResolver::getSourceUrl("yt:noStreams00", [](const Result<QString>&) {});
    // Starts as a success, so the check also fails if the second asker, who joins the first one's
    // lookup, is never answered.
    Result<QString> out = Result<QString>::success("x");
    SourceResolver::getSourceUrl("yt:noStreams00", [&](const Result<QString>& r) { out = r; });
    client.answer({});
    EXPECT_FALSE(out.ok()) << "a video without audio streams does not resolve";
    // The cache is keyed by the bare id, without yt:, and a failed lookup must leave nothing in
    // it.
    EXPECT_TRUE(SourceResolver::getFromCache("noStreams00").isEmpty());
}

TEST_F(SourceResolverTest, WithoutAClientOrAPickerTheOpenFailsCleanly) {
    EXPECT_FALSE(resolve("yt:abcdefghijk").ok()) << "no video-site client on this system";
    const auto bookmark = resolve("iosbm:ZmlsZQ==");
    EXPECT_FALSE(bookmark.ok());
    EXPECT_FALSE(bookmark.error.isEmpty());
}

// The picker gets the path with its iosbm: prefix, unlike the video client, which gets the id
// alone.
TEST_F(SourceResolverTest, BookmarksGoWholeToThePicker) {
    RecordingPickerPlatform platform;
    AudioPicker::setPlatformForTests(&platform);
    platform.reply = QString("file:///home/me/song.mp3");
    EXPECT_EQ(*resolve("iosbm:ZmlsZQ==").value, "file:///home/me/song.mp3");
    EXPECT_EQ(platform.calls, QStringList{"pick_audio_bookmark_to_url=iosbm:ZmlsZQ=="});
    // QVariant would readily turn 42 into the text "42", so the resolver has to look at the type
    // and not just convert.
    platform.reply = 42;
    EXPECT_FALSE(resolve("iosbm:x").ok()) << "an answer that is not a text";
    platform.reply = QVariant();
    EXPECT_FALSE(resolve("iosbm:x").ok()) << "no answer";
}

TEST_F(SourceResolverTest, OtherPathsPassUnchangedAndOnlyPlayableOnesOpen) {
    EXPECT_EQ(*resolve("/music/a b.mp3").value, "/music/a b.mp3");
    EXPECT_EQ(*resolve("foo:bar").value, "foo:bar") << "the player refuses it, not the resolver";

    struct Case {
        QString address;
        QString uri;  // empty: refused
    };
    // Encoding must not be applied twice: in a%25 b.wav the %25 stays and only the space becomes
    // %20. Accepted are absolute paths, file addresses without a host, and http or https with one;
    // an upper-case scheme is accepted too and comes out in lower case.
    const Case cases[] = {
        {"/music/a b.mp3", "file:///music/a%20b.mp3"},
        {"file:///music/a.mp3", "file:///music/a.mp3"},
        // The readable form earlier track libraries stored: still the same file.
        {"file:///music/My Song.wav", "file:///music/My%20Song.wav"},
        {"file:///music/Caf\u00e9 [live]/a%25 b.wav",
         "file:///music/Caf%C3%A9%20[live]/a%25%20b.wav"},
        {"https://tracks.example/a.mp3?x=1", "https://tracks.example/a.mp3?x=1"},
        {"HTTP://tracks.example/a.mp3", "http://tracks.example/a.mp3"},
        {"foo:bar", ""},
        {"rtsp://cam/stream", ""},
        {"fd://3", ""},
        {"appsrc://", ""},
        {"http:///nohost", ""},
        {"file://server/share/a.mp3", ""},
        {"relative/a.mp3", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        auto r = playable_address::toUri(c.address);
        if (c.uri.isEmpty()) {
            EXPECT_FALSE(r.ok()) << c.address.toStdString();
        } else {
            ASSERT_TRUE(r.ok()) << c.address.toStdString() << ": " << r.error.toStdString();
            EXPECT_EQ(*r.value, c.uri);
        }
    }
}

// A failed open leads to a second try only when the address came from the cache. Then old fails,
// one lookup brings new, and new is tried once, its error being final. A stream just looked up or
// a plain file gets a single try.
TEST_F(SourceResolverTest, ACachedStreamThatNoLongerOpensIsLookedUpOnceMore) {
    const auto manifest = [](const QString& url) {
        return VideoStreamManifest{{VideoAudioStream{url, "audio/mp4", 128000}}};
    };
    const struct {
        const char* name;
        QString path;
        bool cachedFirst;
        QStringList opensOk;  // the addresses that open
        QStringList tried;
        int lookups;
        QString answer;  // the address that opened, or the error
        bool ok;
    } cases[] = {
        {"an expired cached stream",
         "yt:abcdefghijk",
         true,
         {"https://v/new"},
         {"https://v/old", "https://v/new"},
         1,
         "https://v/new",
         true},
        {"an expired cached stream whose new one fails too",
         "yt:abcdefghijk",
         true,
         {},
         {"https://v/old", "https://v/new"},
         1,
         "cannot open https://v/new",
         false},
        {"a cached stream that opens",
         "yt:abcdefghijk",
         true,
         {"https://v/old"},
         {"https://v/old"},
         0,
         "https://v/old",
         true},
        {"a stream just looked up",
         "yt:abcdefghijk",
         false,
         {},
         {"https://v/new"},
         1,
         "cannot open https://v/new",
         false},
        {"a file",
         "/music/a.mp3",
         false,
         {},
         {"/music/a.mp3"},
         0,
         "cannot open /music/a.mp3",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An address cached in one case would change what the next one tries first and how many
        // lookups it makes.
        SourceResolver::resetForTests();
        FakeVideoSiteClient client;
        if (c.cachedFirst) SourceResolver::addToCache("abcdefghijk", "https://v/old");
        QStringList tried;
        std::optional<Result<QString>> out;
        SourceResolver::openSource(
            c.path,
            [&](const QString& address, StatusCallback opened) {
                tried << address;
                opened(c.opensOk.contains(address) ? Status::success()
                                                   : Status::failure("cannot open " + address));
            },
            [&](const Result<QString>& r) { out = r; });
        // Only the cases that asked for a lookup have something pending; the rest were answered
        // within openSource().
        if (!client.pending.empty()) client.answer(manifest("https://v/new"));
        ASSERT_TRUE(out.has_value());
        EXPECT_EQ(tried, c.tried);
        EXPECT_EQ(client.requests.size(), c.lookups);
        EXPECT_EQ(out->ok(), c.ok);
        EXPECT_EQ(c.ok ? *out->value : out->error, c.answer);
    }
}
