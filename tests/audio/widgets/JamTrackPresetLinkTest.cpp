/*
 * Checks that a playing track with preset events puts a covering layer over the Editor and Presets
 * tabs until it pauses or Bypass is clicked, and that preset uses are looked up and removed in the
 * track library. The fixture builds one 20 s track with a preset event at 5 s. A test shows both
 * tabs, hands the setlist to the player, opens the track and runs the virtual clock's due work
 * before it looks. The player, track library and hooks are process-wide instances, so they are
 * reset on both sides of a test.
 */
#include <QApplication>
#include <QPushButton>

#include "UI/ScreenshotTheme.h"
#include "UI/WidgetEvents.h"
#include "UI/pages/presetEditor/PresetEditor.h"
#include "UI/pages/presets/JamTrackPresetHooks.h"
#include "UI/pages/presets/PresetList.h"
#include "UI/utils/ViewStateBucket.h"
#include "UI/widgets/presets/TrackEventsBlockInfo.h"
#include "audio/AutomationFixture.h"
#include "audio/setlist_player/SetlistPlayerState.h"
#include "audio/trackdata/TrackData.h"
#include "audio/widgets/JamTrackPresetLink.h"
#include "platform/FileRewriter.h"

namespace {

// The Editor and Presets tabs beside the real setlist player, joined as at start-up.
class JamTrackPresetLinkTest : public AutomationFixture {
protected:
    void SetUp() override {
        AutomationFixture::SetUp();
        ViewStateBucket::global().clear();
        JamTrackPresetHooks::instance().reset();
        SetlistPlayerState::resetForTests();
        TrackData::resetForTests();
        // Runs after the resets above, so the link joins the fresh hooks and player.
        JamTrackPresetLink::install();
        connect();
        factory.defaultSource.durationUs = 20'000'000;
        lead = storePreset(70);
        track = makeTrack();
        addEvent(track, 5000, AutomationEventType::preset, lead);
        setlist = std::make_shared<Setlist>("Gig");
        setlist->addTrack(track);
    }
    void TearDown() override {
        // The widgets go first, with their pending deletes, while the player and hooks they work
        // with still stand. File writes are waited out before the track library is reset.
        list.reset();
        editor.reset();
        widget_events::flushDeletes();
        SetlistPlayerState::resetForTests();
        FileRewriter::waitAllIdle();
        TrackData::resetForTests();
        JamTrackPresetHooks::instance().reset();
        AutomationFixture::TearDown();
    }
    SetlistPlayerState& sp() { return SetlistPlayerState::instance(); }
    void showTabs() {
        editor = std::make_unique<PresetEditor>();
        editor->resize(700, 700);
        editor->show();
        list = std::make_unique<PresetList>(PresetList::Options{});
        list->resize(480, 700);
        list->show();
        QApplication::processEvents();
    }
    // Both tabs covered, or neither.
    void expectCovered(bool covered, const char* when) {
        // Pending deletes run first, so a layer already on its way out does not count as covering.
        widget_events::flushDeletes();
        EXPECT_EQ(editor->trackEventsBlock() != nullptr, covered) << when;
        EXPECT_EQ(list->notice() != nullptr, covered) << when;
    }

    QString lead;
    JamTrackPtr track;
    SetlistPtr setlist;
    std::unique_ptr<PresetEditor> editor;
    std::unique_ptr<PresetList> list;
};

}  // namespace

TEST_F(JamTrackPresetLinkTest, APlayingTrackWithPresetEventsCoversBothTabsUntilBypass) {
    showTabs();
    expectCovered(false, "nothing plays");
    sp().setlist = setlist;
    sp().openTrack(0);
    // openTrack() alone is not enough: the start is finished by work queued on the virtual clock.
    world.clock.runDue();
    ASSERT_EQ(sp().state, PlayerState::play);
    expectCovered(true, "playing a track with a preset event");
    auto* notice = qobject_cast<TrackEventsBlockInfo*>(list->notice());
    ASSERT_NE(notice, nullptr) << "the notice of the preset list is the shared layer";

    sp().playPause();
    world.clock.runDue();
    expectCovered(false, "paused");
    sp().playPause();
    world.clock.runDue();
    expectCovered(true, "playing again");

    // Bypass on one tab uncovers both, and the track's presets stay off the amplifier.
    qobject_cast<TrackEventsBlockInfo*>(list->notice())->bypassButton()->click();
    expectCovered(false, "after Bypass");
    // Forgets earlier writes, so the count below covers the time after Bypass. The 6000 ms carry
    // the track past its event at 5000 ms, where a load would otherwise be due.
    world.clearWritten();
    world.clock.advance(6000);
    EXPECT_EQ(presetLoads(), 0);

    // Opening the track again brings the layer back.
    sp().openTrack(0);
    world.clock.runDue();
    expectCovered(true, "the track opened anew");
    editor->trackEventsBlock()->bypassButton()->click();
    expectCovered(false, "after Bypass on the Editor tab");
}

TEST_F(JamTrackPresetLinkTest, ATrackWithoutPresetEventsCoversNothing) {
    // The setlist shares this track object, so the swap of events must come before openTrack().
    track->automation.events.clear();
    addEvent(track, 5000, AutomationEventType::loop);
    showTabs();
    sp().setlist = setlist;
    sp().openTrack(0);
    world.clock.runDue();
    ASSERT_EQ(sp().state, PlayerState::play);
    expectCovered(false, "only a loop event");
}

TEST_F(JamTrackPresetLinkTest, PresetUsesAreTheTrackLibrarys) {
    TrackData& data = TrackData::instance();
    // The track is in the library but not opened: the hooks answer without a playing track.
    data.tracks.push_back(track);
    JamTrackPresetHooks& hooks = JamTrackPresetHooks::instance();
    EXPECT_TRUE(hooks.presetInUse(lead));
    EXPECT_FALSE(hooks.presetInUse("u-unused"));
    hooks.removeUses(lead);
    EXPECT_FALSE(hooks.presetInUse(lead));
    // The event itself stays in the track, with an empty preset id.
    EXPECT_EQ(track->automation.events[0]->presetId, "");

    // Now two places use the preset, the event and the initial event. The list form must clear
    // both, and an id that nothing uses does no harm.
    track->automation.events[0]->setPresetUuid(lead);
    track->automation.initialEvent->setPresetUuid(lead);
    hooks.removeUses(QStringList{"u-other", lead});
    EXPECT_FALSE(hooks.presetInUse(lead));
}

// Pictures of the layer over both tabs, for a person to look at: written only when
// TONEWELL_SCREENSHOT_DIR names a folder.
TEST_F(JamTrackPresetLinkTest, Screenshots) {
    const QString dir = screenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "TONEWELL_SCREENSHOT_DIR not set";
    ScopedAppTheme theme;
    showTabs();
    sp().setlist = setlist;
    sp().openTrack(0);
    world.clock.runDue();
    for (QSize size : {QSize(420, 760), QSize(1280, 800)}) {
        editor->resize(size);
        list->resize(size);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        world.clock.advance(200);
        QApplication::processEvents();
        const QString name = QString("%1x%2").arg(size.width()).arg(size.height());
        EXPECT_TRUE(editor->grab().save(dir + "/track-events-block-editor-" + name + ".png"));
        EXPECT_TRUE(list->grab().save(dir + "/track-events-block-presets-" + name + ".png"));
    }
}
