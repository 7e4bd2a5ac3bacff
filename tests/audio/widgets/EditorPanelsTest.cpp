/*
 * Exercises the editor's panels for speed and pitch, looping and preset events, and the dialog
 * that edits one automation event. The panels do not decide values for their owner: they report a
 * change through callbacks and show new values once setValues() or refresh() is called. The dialog
 * works the other way and writes straight into the event it was given. Loop and preset panels read
 * the track through the controller, so tests change the track first and then build or refresh the
 * panel. Input is simulated pointer events and clicks, and a virtual clock drives repeats and
 * other timed behaviour.
 */
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "UI/ScreenshotTheme.h"
#include "UI/WidgetEvents.h"
#include "UI/pages/presets/PresetListWorld.h"
#include "UI/pages/settings/SettingsTile.h"
#include "UI/popups/SelectPresetDialog.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/AppTheme.h"
#include "UI/widgets/common/NumberPicker.h"
#include "UI/widgets/common/ThickSlider.h"
#include "audio/AutomationController.h"
#include "audio/widgets/EditorPanels.h"
#include "support/FakeAudioPlayer.h"
#include "support/Models.h"

namespace {

// Panels over a controller of a fresh track, in a world with the simulated amplifier and
// a preset library.
class EditorPanelsTest : public PresetListTest {
protected:
    EditorPanelsTest()
        : track(std::make_shared<JamTrack>("Song", "/music/song.wav", "t-1")), controller(track) {}

    // A preset of the current model with that channel and cabinet level.
    Json cabPreset(const QString& name, int channel, double level) {
        // Starts from a complete preset of the current model and changes only the level, so the
        // device index has to be set before this is called.
        Json p = current(name, channel);
        p["cabinet"]["level"] = level;
        return p;
    }
    // The open preset picker, or nullptr.
    static AppDialog* openPicker() {
        // Picks by object name because the event dialog can be open at the same time and is an
        // AppDialog too.
        for (AppDialog* d : openDialogs())
            if (d->objectName() == "SelectPresetDialog") return d;
        return nullptr;
    }
    // Picks a preset of the open preset picker (category, row).
    void pickPreset(int category, int row) {
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on and
        // fails at its own checks.
        AppDialog* picker = openPicker();
        ASSERT_NE(picker, nullptr);
        auto* list = picker->findChild<PresetList*>();
        ASSERT_NE(list, nullptr);
        // Rows are found by their rectangles, so the dialog needs a real size and a processed
        // layout before anything is clicked.
        picker->resize(420, 600);
        QCoreApplication::processEvents();
        PresetTreeView* view = list->view();
        auto click = [&](QPoint p) {
            widget_events::press(view->viewport(), p);
            widget_events::release(view->viewport(), p);
        };
        const QModelIndex categoryIndex = list->model()->categoryIndex(category);
        // The rows of a collapsed category have no rectangle to click, so it is opened first. One
        // that is already open is left as it is.
        if (!view->isExpanded(categoryIndex)) click(view->visualRect(categoryIndex).center());
        // Brings the row positions up to date at once; the view would otherwise put its layout off
        // until later events.
        view->doItemsLayout();
        click(view->visualRect(list->model()->presetIndex(category, row)).center());
        // Dialogs waiting for deletion go now, so a later search for the picker does not come upon
        // this one.
        widget_events::flushDeletes();
    }

    FakeAudioPlayerFactory factory;
    // Declared before the controller because members are built in this order and the controller is
    // constructed from the track.
    JamTrackPtr track;
    AutomationController controller;
};

}  // namespace

// ---- speed and pitch -------------------------------------------------------------------

TEST_F(EditorPanelsTest, SpeedAndPitchChangesAreClampedAndOnlyReported) {
    struct Case {
        const char* name;
        double speed;
        qint64 pitch;
        double speedDelta;
        qint64 pitchDelta;
        double wantSpeed;
        qint64 wantPitch;
    };
    // The limits are 0.1 to 2.5 for speed and -12 to 12 for pitch. From 0.11 a step of -0.02 would
    // give 0.09 and is reported as 0.1; from 2.49 a step up would give 2.51 and is reported as
    // 2.5.
    const Case cases[] = {
        {"a step up", 1.0, 0, 0.02, 1, 1.02, 1},
        {"a step down", 1.0, 0, -0.02, -1, 0.98, -1},
        {"speed floor 10 %", 0.11, -12, -0.02, -1, 0.1, -12},
        {"speed ceiling 250 %", 2.49, 12, 0.02, 1, 2.5, 12},
        {"already at the floor", 0.1, -12, -0.02, -1, 0.1, -12},
    };
    for (bool compact : {false, true}) {
        for (const Case& c : cases) {
            std::vector<double> speeds;
            std::vector<qint64> pitches;
            SpeedPanel panel(
                c.speed, c.pitch, compact, [&](double v) { speeds.push_back(v); },
                [&](qint64 v) { pitches.push_back(v); });
            panel._modifySpeed(c.speedDelta);
            panel._modifyPitch(c.pitchDelta);
            // One report per step is expected even at a limit, where the value reported equals the
            // one already shown.
            ASSERT_EQ(speeds.size(), size_t(1)) << c.name;
            EXPECT_NEAR(speeds[0], c.wantSpeed, 1e-9) << c.name;
            EXPECT_EQ(pitches, std::vector<qint64>{c.wantPitch}) << c.name;
            // The panel keeps showing its owner's values until handed new ones.
            EXPECT_EQ(panel.speed(), c.speed) << c.name;
            EXPECT_EQ(panel.pitch(), c.pitch) << c.name;
        }
    }
}

TEST_F(EditorPanelsTest, SpeedPanelTextsInBothForms) {
    struct Case {
        double speed;
        qint64 pitch;
        QString fullSpeed, fullPitch, compactSpeed, compactPitch;
    };
    // The speed is shown as a whole percentage, 1.04 as 104%. Only a pitch above zero gets a plus
    // sign; zero stands bare.
    const Case cases[] = {
        {1.04, 3, "Speed: 104%", "Pitch: +3 semitones", "104%", "+3 semi"},
        {1.0, 0, "Speed: 100%", "Pitch: 0 semitones", "100%", "0 semi"},
        {0.1, -2, "Speed: 10%", "Pitch: -2 semitones", "10%", "-2 semi"},
    };
    SpeedPanel full(1.0, 0, false, nullptr, nullptr);
    SpeedPanel compact(1.0, 0, true, nullptr, nullptr);
    for (const Case& c : cases) {
        full.setValues(c.speed, c.pitch);
        compact.setValues(c.speed, c.pitch);
        EXPECT_EQ(full.findChild<QLabel*>("Speed")->text(), c.fullSpeed);
        EXPECT_EQ(full.findChild<QLabel*>("Pitch")->text(), c.fullPitch);
        // The compact form has no separate labels: its reset buttons carry the values.
        EXPECT_EQ(compact.speedResetButton()->text(), c.compactSpeed);
        EXPECT_EQ(compact.pitchResetButton()->text(), c.compactPitch);
    }
}

TEST_F(EditorPanelsTest, SpeedStepsReportWholeHundredths) {
    // Five steps down from 100 % add up to 0.8999999999999999 in binary; the track
    // stores what is reported, so 0.9 must be reported.
    for (const double step : {-0.02, 0.02}) {
        double speed = 1.0;
        // The callback needs the panel that is still being constructed, so it goes through this
        // pointer, which is set before the first step is made.
        SpeedPanel* panel = nullptr;
        SpeedPanel owned(
            speed, 0, false,
            [&](double v) {
                speed = v;
                panel->setValues(v, 0);
            },
            nullptr);
        panel = &owned;
        for (int i = 0; i < 5; ++i) owned._modifySpeed(step);
        // Compared exactly on purpose. Going down the reports run 0.98, 0.96, 0.94, 0.92, 0.9, and
        // a tolerance would hide the rounding error this test is about.
        EXPECT_EQ(speed, step < 0 ? 0.9 : 1.1);
    }
}

TEST_F(EditorPanelsTest, CompactBlocksShowTheirWholeText) {
    SpeedPanel compact(1.0, 0, true, nullptr, nullptr);
    // Both ends of the range are included: 250% has the most digits, and -12 has two digits and a
    // sign.
    for (const double speed : {0.1, 1.0, 2.5}) {
        for (const qint64 pitch : {-12, -2, 0, 2, 12}) {
            compact.setValues(speed, pitch);
            // The buttons have a width of their own, so a text that needs more than that would be
            // cut off.
            for (QToolButton* b : {compact.speedResetButton(), compact.pitchResetButton()})
                EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
        }
    }
}

TEST_F(EditorPanelsTest, CompactSpeedStepsRepeatWhileHeldAndTheBlocksReset) {
    double speed = 1.0;
    qint64 pitch = 2;
    std::vector<double> speeds;
    std::vector<qint64> pitches;
    SpeedPanel* panel = nullptr;
    // The owner takes each value over and hands it back, as the full player does.
    SpeedPanel owned(
        speed, pitch, true,
        [&](double v) {
            speeds.push_back(v);
            speed = v;
            panel->setValues(speed, pitch);
        },
        [&](qint64 v) {
            pitches.push_back(v);
            pitch = v;
            panel->setValues(speed, pitch);
        });
    panel = &owned;

    QToolButton* up = owned.speedUpButton();
    // The press itself makes the first step. A short click thus gives exactly one, and holding the
    // button adds the repeats.
    widget_events::press(up, up->rect().center());
    EXPECT_EQ(speeds.size(), size_t(1)) << "one step at the press";
    world.clock.advance(799);
    EXPECT_EQ(speeds.size(), size_t(1));
    world.clock.advance(1);
    EXPECT_EQ(speeds.size(), size_t(2)) << "repeats after 800 ms";
    // Repeats fall at 1000 and 1200 ms after the press, which takes the count from two to four.
    world.clock.advance(400);
    EXPECT_EQ(speeds.size(), size_t(4)) << "then every 200 ms";
    widget_events::release(up, up->rect().center());
    // A further second would bring five more steps if the release had not stopped the repeat.
    world.clock.advance(1000);
    EXPECT_EQ(speeds.size(), size_t(4));
    // Four steps of 0.02 from 1.0. They add up only because the owner hands each value back;
    // otherwise all four would report 1.02.
    EXPECT_NEAR(speed, 1.08, 1e-9);
    EXPECT_EQ(owned.speedResetButton()->text(), "108%");

    QToolButton* pitchUp = owned.pitchUpButton();
    widget_events::press(pitchUp, pitchUp->rect().center());
    // Long enough for seven repeats at the pace of the speed button, yet the pitch goes from 2 to
    // 3 just once.
    world.clock.advance(2000);
    widget_events::release(pitchUp, pitchUp->rect().center());
    EXPECT_EQ(pitches, std::vector<qint64>{3}) << "pitch steps do not repeat";

    // The resets report the neutral values, 1.0 and 0, to the owner through the same callbacks as
    // the steps.
    owned.speedResetButton()->click();
    owned.pitchResetButton()->click();
    EXPECT_EQ(speeds.back(), 1.0);
    EXPECT_EQ(pitches.back(), 0);
}

// ---- loop ------------------------------------------------------------------------------

TEST_F(EditorPanelsTest, LoopPanelFollowsTheLoopAvailability) {
    struct Case {
        const char* name;
        bool loopEnable;
        bool loopDisabled;
        bool available;
    };
    // The loop is available when the track has it enabled and the player has not cancelled it. The
    // third case shows that the track's setting alone is not enough.
    const Case cases[] = {
        {"loop on", true, false, true},
        {"loop off in the track", false, false, false},
        {"loop cancelled in the player", true, true, false},
    };
    // The switch shows a pair of loop points in use.
    for (qint64 ms : {1000, 5000})
        track->automation.events.push_back(
            std::make_shared<AutomationEvent>(ms, AutomationEventType::loop));
    for (const Case& c : cases) {
        // All this is set before the panel is built, because its constructor reads the track and
        // the controller.
        track->loopEnable = c.loopEnable;
        track->useLoopPoints = true;
        track->loopTimes = 3;
        controller.loopDisabled = c.loopDisabled;
        std::vector<int> times;
        std::vector<bool> uses;
        LoopPanel panel(controller, {nullptr, [&](bool u) { uses.push_back(u); },
                                     [&](int t) { times.push_back(t); }});
        panel.resize(400, 300);
        EXPECT_EQ(panel.loopAvailable(), c.available) << c.name;
        EXPECT_EQ(panel.enableTile()->isChecked(), c.available) << c.name;
        // The tile keeps its tick while the loop is unavailable and only becomes disabled, so the
        // stored choice stays visible.
        EXPECT_TRUE(panel.loopPointsTile()->isChecked()) << c.name;
        EXPECT_EQ(panel.loopPointsTile()->isEnabled(), c.available) << c.name;
        EXPECT_EQ(panel.timesTitle()->palette().color(QPalette::WindowText),
                  c.available ? AppColors::white : AppColors::grey700)
            << c.name;
        // A drag over the picker reports a new count only while the loop is available.
        NumberPicker* picker = panel.timesPicker();
        // A fixed size gives the pointer positions below a known meaning: the drag goes 90 pixels
        // to the left, from 150 to 60, in a picker 210 wide.
        picker->resize(210, 100);
        widget_events::press(picker, QPointF(150, 50));
        widget_events::move(picker, QPointF(100, 50));
        widget_events::move(picker, QPointF(60, 50));
        widget_events::release(picker, QPointF(60, 50));
        // Lets whatever the picker schedules after the release take place before the reports are
        // counted.
        world.clock.advance(1000);
        EXPECT_EQ(!times.empty(), c.available) << c.name;
        // click() does nothing on a disabled button, so in the unavailable cases no report may
        // come.
        panel.loopPointsTile()->click();
        EXPECT_EQ(uses.size(), c.available ? size_t(1) : size_t(0)) << c.name;
    }
}

TEST_F(EditorPanelsTest, LoopTimesShowsInfinityForZeroAndEnableReportsTheTick) {
    track->loopEnable = true;
    track->loopTimes = 0;
    std::vector<std::optional<bool>> enables;
    LoopPanel panel(controller,
                    {[&](std::optional<bool> e) { enables.push_back(e); }, nullptr, nullptr});
    // Index 1 is the text of the current value, between its neighbours. value() gives an empty
    // string for a list that is too short, so the check fails instead of crashing.
    EXPECT_EQ(panel.timesPicker()->visibleTexts().value(1), "∞");
    EXPECT_EQ(panel.timesPicker()->maxValue(), 20);
    track->loopTimes = 4;
    // The panel does not watch the track; a change made elsewhere shows only after refresh().
    panel.refresh();
    EXPECT_EQ(panel.timesPicker()->value(), 4);
    // The tile was ticked, so the click reports the new state, false.
    panel.enableTile()->click();
    ASSERT_EQ(enables.size(), size_t(1));
    EXPECT_EQ(enables[0], std::optional<bool>(false));
}

// ---- preset events ---------------------------------------------------------------------

TEST_F(EditorPanelsTest, PresetsPanelButtonsFollowTheSelectionAndTheInitialPreset) {
    library({{"Rock", {cabPreset("Lead", 0, 1.0)}}});
    std::vector<std::pair<AutomationEventPtr, bool>> edits;
    std::vector<AutomationEventPtr> duplicates;
    int removes = 0;
    std::vector<QString> inserted;
    // The callbacks stand in the order insert, duplicate, edit, remove. The flag passed with an
    // edit says whether the event may be left without a preset.
    PresetsPanel panel(controller, {[&](const std::shared_ptr<const StoredPreset>& p) {
                                        inserted.push_back(p->name());
                                    },
                                    [&](const AutomationEventPtr& e) { duplicates.push_back(e); },
                                    [&](const AutomationEventPtr& e, bool none) {
                                        edits.push_back({e, none});
                                    },
                                    [&] { ++removes; }});

    EXPECT_TRUE(panel.insertButton()->isEnabled());
    EXPECT_TRUE(panel.initialButton()->isEnabled());
    // These three act on the selected event, and nothing is selected yet. Insert and the initial
    // event need no selection.
    for (QPushButton* b : {panel.duplicateButton(), panel.editButton(), panel.deleteButton()})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_EQ(panel.initialButtonColor(), QColor(0xF5, 0x7C, 0x00)) << "no initial preset";

    panel.initialButton()->click();
    ASSERT_EQ(edits.size(), size_t(1));
    EXPECT_EQ(edits[0].first, track->automation.initialEvent);
    EXPECT_TRUE(edits[0].second) << "the initial event may have none";

    // The new event becomes the selected one, as the clicks below show: they hand over `e`
    // although the test selects nothing itself.
    const AutomationEventPtr e = controller.addEvent(1000, AutomationEventType::preset);
    // The button's colour tells whether the initial event has a preset. It is worked out in
    // refresh(), so the preset is set first.
    track->automation.initialEvent->setPresetUuid("u-Lead");
    panel.refresh();
    EXPECT_EQ(panel.initialButtonColor(), AppColors::blue);
    panel.duplicateButton()->click();
    panel.editButton()->click();
    panel.deleteButton()->click();
    EXPECT_EQ(duplicates, std::vector<AutomationEventPtr>{e});
    ASSERT_EQ(edits.size(), size_t(2));
    EXPECT_EQ(edits[1].first, e);
    EXPECT_FALSE(edits[1].second) << "other events always have a preset";
    EXPECT_EQ(removes, 1);

    // Insert does not report at once: it opens the picker, and the callback runs when a preset is
    // chosen. The picker offers no None here, as an inserted event needs a preset.
    panel.insertButton()->click();
    AppDialog* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->findChild<QPushButton*>("SelectPresetNone"), nullptr);
    pickPreset(0, 0);
    EXPECT_EQ(inserted, std::vector<QString>{"Lead"});
}

// ---- the event dialog ------------------------------------------------------------------

TEST_F(EditorPanelsTest, EventDialogLevelRangeFollowsTheModel) {
    struct Case {
        Model model;
        bool cabinet;
        double min, max;
    };
    // The two models with a cabinet have different ranges, 6 and 12 to either side. For the others
    // the zeros are not used, since there is no slider to compare them with.
    const Case cases[] = {
        {PlugAir, true, -6, 6}, {PlugPro, true, -12, 12}, {Lite, false, 0, 0},
        {M8BT, false, 0, 0},    {M2040, false, 0, 0},
    };
    QWidget host;
    for (const Case& c : cases) {
        // The dialog takes its range from the current device when it is built, so the model has to
        // be set first.
        world.control().setDeviceIndex(c.model);
        auto e = std::make_shared<AutomationEvent>(0, AutomationEventType::preset);
        AppDialog* d = EventEditor::buildDialog(&host, e, false, nullptr);
        ASSERT_NE(d, nullptr);
        EXPECT_NE(d->findChild<QPushButton*>("EventPresetRow"), nullptr) << modelName(c.model);
        auto* level = d->findChild<ThickSlider*>("CabinetLevel");
        // Without a cabinet both the slider and the override tile are left out, while the preset
        // row is there for all five models.
        EXPECT_EQ(level != nullptr, c.cabinet) << modelName(c.model);
        EXPECT_EQ(d->findChild<SettingsTile*>("Cabinet level override") != nullptr, c.cabinet)
            << modelName(c.model);
        if (level) {
            EXPECT_EQ(level->minimum(), c.min) << modelName(c.model);
            EXPECT_EQ(level->maximum(), c.max) << modelName(c.model);
        }
        // The dialogs share one host, so each is closed and deleted before the next model's is
        // built.
        d->closeThen(nullptr);
        widget_events::flushDeletes();
    }
}

TEST_F(EditorPanelsTest, EventDialogTakesThePresetsCabinetLevelAndResetsToIt) {
    world.control().setDeviceIndex(PlugPro);
    // Channel 2 lies inside the colour list and 9 outside it; the second preset serves the check
    // at the end of the test.
    library({{"Rock", {cabPreset("Lead", 2, 4.5), cabPreset("Clean", 9, -3.0)}}});
    auto e = std::make_shared<AutomationEvent>(0, AutomationEventType::preset);
    QWidget host;
    int closed = 0;
    AppDialog* d = EventEditor::buildDialog(&host, e, false, [&] { ++closed; });
    auto* text = d->findChild<QLabel*>("EventPresetText");
    auto* level = d->findChild<ThickSlider*>("CabinetLevel");
    auto* override = d->findChild<SettingsTile*>("Cabinet level override");
    auto* reset = d->findChild<QToolButton*>("Reset level");
    ASSERT_TRUE(text && level && override && reset);
    EXPECT_EQ(text->text(), "None");
    EXPECT_FALSE(level->isSliderEnabled()) << "greyed until the override is ticked";
    EXPECT_FALSE(reset->isEnabled());

    d->findChild<QPushButton*>("EventPresetRow")->click();
    EXPECT_EQ(openPicker()->findChild<QPushButton*>("SelectPresetNone"), nullptr);
    pickPreset(0, 0);
    EXPECT_EQ(e->presetId, "u-Lead");
    // Choosing a preset copies its level into the event, even though the override is still off and
    // the slider is greyed.
    EXPECT_EQ(e->cabLevel, 4.5) << "the preset's level comes along";
    EXPECT_EQ(text->text(), "Rock/Lead");
    // The colour is written with the alpha first: ff for opaque, then ff0000 for red.
    EXPECT_EQ(text->styleSheet(), "color: #ffff0000;") << "channel 2 is red";
    EXPECT_EQ(level->valueText(), "4.5 db");

    override->click();
    EXPECT_TRUE(e->cabOverride);
    EXPECT_TRUE(level->isSliderEnabled());
    EXPECT_TRUE(reset->isEnabled());
    // Every movement goes into the event, skipped or not.
    level->resize(300, 50);
    // Moving left from the middle lowers the value. It is read before the release, so the test
    // shows that the event changes during the drag and not only at its end.
    widget_events::press(level, QPointF(150, 25));
    widget_events::move(level, QPointF(100, 25));
    const double moved = e->cabLevel;
    EXPECT_LT(moved, 4.5);
    widget_events::release(level, QPointF(100, 25));
    // The reset returns to the level stored in the chosen preset, 4.5 here, and not to zero.
    reset->click();
    EXPECT_EQ(e->cabLevel, 4.5);

    EXPECT_EQ(closed, 0);
    d->findChild<QToolButton*>("Back")->click();
    // Back runs the closing callback exactly once; neither choosing a preset nor moving the slider
    // ran it.
    EXPECT_EQ(closed, 1);
    widget_events::flushDeletes();

    // A stored channel outside the colour list (the picker offers no such preset, but a
    // hand-edited library may hold one) draws grey.
    e->setPresetUuid("u-Clean");
    // The first dialog has been deleted, so its widgets must not be used any more. That is why
    // `text` is looked up again in the new one.
    d = EventEditor::buildDialog(&host, e, false, nullptr);
    text = d->findChild<QLabel*>("EventPresetText");
    EXPECT_EQ(text->text(), "Rock/Clean");
    EXPECT_EQ(text->styleSheet(), QString("color: %1;").arg(AppColors::grey.name(QColor::HexArgb)));
}

TEST_F(EditorPanelsTest, EventDialogNoneClearsThePresetAndResetGoesToZero) {
    world.control().setDeviceIndex(PlugAir);
    library({{"Rock", {cabPreset("Lead", 0, 2.0)}}});
    auto e = std::make_shared<AutomationEvent>(0, AutomationEventType::preset);
    e->setPresetUuid("u-Lead");
    e->cabOverride = true;
    QWidget host;
    // The `true` marks an event that may go without a preset, and it makes the picker show the
    // None button.
    AppDialog* d = EventEditor::buildDialog(&host, e, true, nullptr);
    d->findChild<QPushButton*>("EventPresetRow")->click();
    auto* none = openPicker()->findChild<QPushButton*>("SelectPresetNone");
    ASSERT_NE(none, nullptr) << "the initial event offers None";
    none->click();
    widget_events::flushDeletes();
    // The id and the loaded preset are separate fields, and both have to be cleared.
    EXPECT_EQ(e->presetId, "");
    EXPECT_EQ(e->preset, nullptr) << "the old preset would still load";
    EXPECT_EQ(d->findChild<QLabel*>("EventPresetText")->text(), "None");
    // With no preset there is no stored level to go back to, so the reset gives 0.0 in place of
    // the 2.0 that "Lead" would have supplied.
    d->findChild<QToolButton*>("Reset level")->click();
    EXPECT_EQ(e->cabLevel, 0.0);

    // Dismissing the picker changes nothing.
    e->setPresetUuid("u-Lead");
    d->findChild<QPushButton*>("EventPresetRow")->click();
    // Leaving the picker by its Back button must not be taken for a choice of None, which would
    // clear the preset just set.
    openPicker()->findChild<QToolButton*>("SelectPresetBack")->click();
    widget_events::flushDeletes();
    EXPECT_EQ(e->presetId, "u-Lead");
}

// The list holds the indices 0 to 7, so 8 and -1 are the nearest values outside it. fromRgba()
// reads alpha first and keeps it: 0xDCE6E6FF is alpha 220, red 230, green 230, blue 255.
TEST(EventEditorColorsTest, ChannelColoursAndGreyOutsideTheList) {
    EXPECT_EQ(EventEditor::channelColor(0), QColor(0, 255, 0));
    EXPECT_EQ(EventEditor::channelColor(3), QColor::fromRgba(0xDCE6E6FF));
    EXPECT_EQ(EventEditor::channelColor(7), QColor::fromRgba(0xE6E6E6FF));
    EXPECT_EQ(EventEditor::channelColor(8), AppColors::grey);
    EXPECT_EQ(EventEditor::channelColor(-1), AppColors::grey);
}

// Pictures of the panels and the event dialog for a person to look at: written only when
// TONEWELL_SCREENSHOT_DIR names a folder.
TEST_F(EditorPanelsTest, Screenshots) {
    // Without a folder the test is reported as skipped, not passed, so a run that wrote no
    // pictures can be recognised.
    const QString dir = screenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "TONEWELL_SCREENSHOT_DIR not set";
    ScopedAppTheme theme;

    world.control().setDeviceIndex(PlugPro);
    library({{"Rock", {cabPreset("Lead", 1, 4.5)}}});
    auto e = std::make_shared<AutomationEvent>(0, AutomationEventType::preset);
    e->setPresetUuid("u-Lead");
    e->cabOverride = true;
    QWidget host;
    host.resize(480, 700);
    AppDialog* d = EventEditor::buildDialog(&host, e, false, nullptr);
    d->resize(420, 330);
    // Several passes, because handling layout and paint events can post new ones; a picture taken
    // too early could show an unfinished layout.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(d->grab().save(dir + "/event_editor.png"));

    track->loopEnable = true;
    track->loopTimes = 0;
    QWidget panels;
    // A plain widget does not paint a background of its own, so this puts the theme's window
    // colour behind the panels.
    panels.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&panels);
    // The column is the layout of `panels`, so the widgets added become its children and are
    // deleted with it. The callbacks are left empty because nothing is clicked.
    column->addWidget(new PresetsPanel(controller, {}));
    column->addWidget(new LoopPanel(controller, {}));
    column->addWidget(new SpeedPanel(1.04, 3, false, nullptr, nullptr));
    panels.resize(420, 720);
    panels.show();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(panels.grab().save(dir + "/editor_panels.png"));
}
