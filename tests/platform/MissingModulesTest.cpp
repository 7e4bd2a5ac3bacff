/*
 * Points the module lookup at an empty temporary folder and drives playback, waveform decoding,
 * the library scan and the online sources, checking that each gives the missing module as its
 * reason. The lookup folder, the debug console and the user notices are shared by the whole
 * process, so the fixture prepares them before a test builds its objects and puts the folder back
 * afterwards. Results that come through callbacks land in std::optional locals, and where the
 * answer comes on a later turn the test spins the event loop until the optional is filled.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <optional>

#include "audio/GstAudioPlayer.h"
#include "audio/media_library/FolderMediaLibrary.h"
#include "audio/online_sources/GuitarBackingTracksSource.h"
#include "audio/online_sources/HtmlDocument.h"
#include "audio/online_sources/HttpClient.h"
#include "audio/online_sources/OnlineModule.h"
#include "audio_waveform/GstWaveformDecoderChannel.h"
#include "platform/RuntimeModules.h"
#include "platform/UserNotices.h"
#include "support/EventLoopWait.h"
#include "support/MusicFolder.h"
#include "utilities/DebugPrint.h"

namespace {

// The program's modules looked for in an empty folder: each feature over a module must
// say why it cannot work, and never look as if it did.
class MissingModules : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(empty.isValid());
        // The folder must be switched before a test body touches a feature. Console text and
        // notices are emptied next, so that what a test finds there was produced after this point.
        RuntimeModules::setFolderForTests(empty.path());
        DebugConsole::instance().clear();
        UserNotices::instance().take();
    }
    void TearDown() override {
        // The folder setting outlives the fixture, so without this later tests in the same process
        // would look for their modules in a deleted directory.
        RuntimeModules::setFolderForTests(QStringLiteral(TONEWELL_MODULE_FOLDER));
        UserNotices::instance().take();
    }
    // The line a missing module is reported by, in the debug console and to the caller.
    QString notFound(const char* what, const char* file) const {
        // QTemporaryDir::filePath only joins the path and does not ask for the file to exist. For
        // "Audio" and a file "m.so" the line reads "Audio module not found: <empty>/m.so".
        return QString::fromLatin1(what) + QStringLiteral(" module not found: ") +
               empty.filePath(QString::fromLatin1(file));
    }
    bool printed(const QString& line) const {
        return DebugConsole::instance().text().contains(line);
    }

    QTemporaryDir empty;
};

TEST_F(MissingModules, WithoutTheAudioModuleATrackDoesNotOpenAndSaysWhy) {
    GstAudioPlayer player;
    std::optional<Status> opened;
    player.setSource(empty.filePath(QStringLiteral("song.wav")), QStringLiteral("t"),
                     [&](const Status& s) { opened = s; });
    EXPECT_FALSE(opened) << "answered on a later turn, as a failed load is";
    ASSERT_TRUE(spinUntil([&] { return opened.has_value(); }));
    const QString why = notFound("Audio", TONEWELL_AUDIO_MODULE_FILE);
    EXPECT_EQ(opened->error, why);
    EXPECT_TRUE(printed(why));
    player.play();
    EXPECT_FALSE(player.playing()) << "nothing plays, so nothing may look as if it did";
    EXPECT_EQ(player.processingState(), ProcessingState::idle);
    EXPECT_FALSE(GstAudioPlayer::ensureGstreamer());
}

TEST_F(MissingModules, WithoutTheAudioModuleNoWaveformIsDecodedAndTheReasonIsGiven) {
    GstWaveformDecoderChannel channel;
    std::optional<Status> opened;
    channel.open(empty.filePath(QStringLiteral("song.wav")), [&](const Status& s) { opened = s; });
    EXPECT_FALSE(opened) << "answered on the event loop, as the module would";
    ASSERT_TRUE(spinUntil([&] { return opened.has_value(); }));
    EXPECT_EQ(opened->error, notFound("Audio", TONEWELL_AUDIO_MODULE_FILE));
    std::optional<Result<WaveformDecoderChannel::Buffer>> next;
    // Asking for a buffer after the failed open must still complete, with a failure, or a caller
    // waiting for the next buffer would hang.
    channel.next([&](const Result<WaveformDecoderChannel::Buffer>& r) { next = r; });
    ASSERT_TRUE(spinUntil([&] { return next.has_value(); }));
    EXPECT_FALSE(next->ok());
}

TEST_F(MissingModules, WithoutTheTagsModuleAScanTellsTheUserWhyNoSongIsListed) {
    QTemporaryDir music;
    ASSERT_TRUE(music::write(music.path(), {"a.wav", "Song", "Band", "Album"}));
    FolderMediaLibrary library(music.path());
    std::optional<MediaRecords> artists;
    library.queryArtists([&](const MediaRecords& r) { artists = r; });
    ASSERT_TRUE(spinUntil([&] { return artists.has_value(); }));
    EXPECT_TRUE(artists->isEmpty());
    const QString why = notFound("Media tags", TONEWELL_TAGS_MODULE_FILE);
    EXPECT_TRUE(printed(why));
    const auto notices = UserNotices::instance().take();
    // SetUp drained the notices, so exactly one here means the scan told the user once.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, FolderMediaLibrary::problemText(why));
    EXPECT_EQ(notices[0].kind, UserNotices::Kind::Error);
}

TEST_F(MissingModules, WithoutTheOnlineModuleASearchFailsWithTheReason) {
    const QString why = notFound("Online sources", TONEWELL_ONLINE_MODULE_FILE);
    std::optional<Result<HttpResponse>> got;
    HttpClient::instance().get(QUrl(QStringLiteral("http://127.0.0.1:9/")),
                               [&](const Result<HttpResponse>& r) { got = r; });
    // There is no spinning here: unlike the player and the waveform channel, the client answers
    // before get() returns.
    ASSERT_TRUE(got);
    EXPECT_EQ(got->error, why);

    const HtmlDocument page(QByteArrayLiteral("<p class='a'>text</p>"));
    // The document has no callback, so the reason is kept in refusal() and a selection simply
    // matches nothing.
    EXPECT_EQ(page.refusal(), why);
    EXPECT_TRUE(page.select(QStringLiteral("p")).empty());

    GuitarBackingTracksSource source;
    std::optional<Result<OnlineTracks>> results;
    source.getSearchResults(QStringLiteral("blues"),
                            [&](const Result<OnlineTracks>& r) { results = r; });
    ASSERT_TRUE(spinUntil([&] { return results.has_value(); }));
    EXPECT_EQ(results->error, why) << "a failure, never an empty list of results";
}

}  // namespace
