#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPushButton>
#include <QTextLayout>
#include <QWheelEvent>
#include <cmath>

#include "UI/BrightestInk.h"
#include "UI/ScreenshotTheme.h"
#include "UI/WidgetEvents.h"
#include "UI/pages/drums/DrumEditor.h"
#include "UI/pages/drums/DrumStyleBottomSheet.h"
#include "UI/pages/drums/DrumStyleScrollPicker.h"
#include "UI/pages/drums/LooperControl.h"
#include "UI/pages/drums/TapButtons.h"
#include "UI/pages/drums/TempoTrainerSheet.h"
#include "UI/popups/InputDialog.h"
#include "UI/theme/AppColors.h"
#include "UI/widgets/common/AmpLinkNotice.h"
#include "UI/widgets/common/CircularButton.h"
#include "UI/widgets/common/ModalBottomSheet.h"
#include "UI/widgets/common/ModeControlRegular.h"
#include "UI/widgets/common/ScrollPicker.h"
#include "UI/widgets/common/ThickRangeSlider.h"
#include "UI/widgets/common/ThickSlider.h"
#include "bluetooth/BLEMidiHandler.h"
#include "bluetooth/device_control/PacketText.h"
#include "bluetooth/devices/features/DrumsTone.h"
#include "bluetooth/devices/features/Looper.h"
#include "modules/TempoTrainer.h"
#include "support/SimulatedAmpWorld.h"
#include "support/SimulatedPlugProAmp.h"
#include "utilities/DelayTapTimer.h"

namespace {

// Indices of the device control's model list.
constexpr int kPlugAir = 0, kPlugPro = 1, kSpace = 2, kLite = 5, kM8BTMk2 = 7;

QString cc(int number, int value) {
    return QStringLiteral("CC %1=%2").arg(number).arg(value);
}

// A connected amplifier of one model and the drum editor in a window of a chosen size.
class DrumsRig {
public:
    explicit DrumsRig(int modelIndex, QSize size = {500, 900}) {
        TempoTrainer::resetForTests();
        DelayTapTimer::reset();
        amp = &world.addAmpFor(modelIndex);
        if (modelIndex == kPlugPro || modelIndex == kSpace || modelIndex == kM8BTMk2)
            pro = std::make_unique<SimulatedPlugProAmp>(*amp);
        world.connectAndSettle(5000);
        window.resize(size);
        editor = new DrumEditor(&window);
        window.show();
        editor->resize(size);
        world.clock.advance(100);
        world.clearWritten();
    }
    ~DrumsRig() {
        delete editor;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TempoTrainer::resetForTests();
    }
    NuxDevice& device() { return world.control().device(); }
    QStringList written() {
        world.clock.advance(20);
        QStringList out = packetTexts(world.written());
        world.clearWritten();
        return out;
    }
    void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        world.clock.advance(20);
    }

    SimulatedAmpWorld world;
    SimulatedAmp* amp = nullptr;
    std::unique_ptr<SimulatedPlugProAmp> pro;
    QWidget window;
    DrumEditor* editor = nullptr;
};

TEST(DrumsTab, WindowSizeChoosesOrientationAndDensity) {
    struct Row {
        QSize size;
        bool portrait, compact;
    };
    const Row rows[] = {{{1200, 800}, false, false},
                        {{1200, 390}, false, true},
                        {{500, 900}, true, false},
                        {{500, 680}, true, true}};
    for (const Row& r : rows) {
        DrumsRig rig(kPlugAir, r.size);
        EXPECT_EQ(rig.editor->isPortrait(), r.portrait) << r.size.width() << "x" << r.size.height();
        EXPECT_EQ(rig.editor->isCompact(), r.compact) << r.size.width() << "x" << r.size.height();
    }
}

TEST(DrumsTab, PlayLevelAndTempoOnTheVoroveDaduAir) {
    DrumsRig rig(kPlugAir);
    rig.editor->playButton()->click();
    EXPECT_EQ(rig.written(), QStringList{cc(122, 127)});
    EXPECT_TRUE(rig.device().drumsEnabled());
    EXPECT_EQ(rig.editor->playButton()->accessibleName(), "Stop drums");

    Q_EMIT rig.editor->levelSlider()->changed(70, true);  // a skipped movement stores only
    EXPECT_EQ(rig.device().drumsVolume(), 70.0);
    EXPECT_TRUE(rig.written().isEmpty());
    Q_EMIT rig.editor->levelSlider()->changed(80, false);
    EXPECT_EQ(rig.written(), QStringList{cc(125, 101)});  // the level as the amplifier counts it

    rig.editor->tapButtons()->button("Tempo +5")->click();
    EXPECT_EQ(rig.device().drumsTempo(), 125.0);
    EXPECT_FALSE(rig.written().isEmpty());
    rig.editor->playButton()->click();
    EXPECT_EQ(rig.written(), QStringList{cc(122, 0)});
    EXPECT_EQ(rig.editor->playButton()->accessibleName(), "Start drums");
}

// A drag through the editor's own slider, in pixels along its middle line.
void dragSlider(ThickSlider* slider, const std::vector<double>& steps) {
    const double y = slider->height() / 2.0;
    double x = slider->width() / 2.0;
    widget_events::press(slider, {x, y});
    for (double dx : steps) {
        x += dx;
        widget_events::move(slider, {x, y});
    }
    widget_events::release(slider, {x, y});
}

// The CC 125 levels and the tempos (from CC 6 and 38) the amplifier was told, in order.
std::vector<int> levelsSent(const QStringList& sent) {
    std::vector<int> out;
    for (const QString& p : sent)
        if (p.startsWith("CC 125=")) out.push_back(p.mid(7).toInt());
    return out;
}
std::vector<double> temposSent(const QStringList& sent) {
    std::vector<double> out;
    int high = -1;
    for (const QString& p : sent) {
        if (p.startsWith("CC 6=")) high = p.mid(5).toInt();
        if (p.startsWith("CC 38=") && high >= 0)
            out.push_back(40 + (high * 128 + p.mid(6).toInt()) * 200.0 / 16384);
    }
    return out;
}

// Drags whose last movement was a skipped one: the end repeats that value, and the
// amplifier must still be told it.
TEST(DrumsTab, EveryDragEndsWithTheAmplifierToldTheValueShown) {
    DrumsRig rig(kPlugAir);
    rig.settle();
    ThickSlider* level = rig.editor->levelSlider();
    // Level counts 3, tempo 5: two and four movements end on skipped ones.
    for (int drag = 0; drag < 5; ++drag) {
        dragSlider(level, {7.0 + drag, 9});
        const std::vector<int> levels = levelsSent(rig.written());
        ASSERT_FALSE(levels.empty()) << drag;
        EXPECT_EQ(levels.back(), int(std::floor(rig.device().drumsVolume() / 100 * 127))) << drag;
    }
    for (int drag = 0; drag < 5; ++drag) {
        dragSlider(rig.editor->tempoSlider(), {13.0 + drag, 9, 4, 6});
        const std::vector<double> tempos = temposSent(rig.written());
        ASSERT_FALSE(tempos.empty()) << drag;
        EXPECT_NEAR(tempos.back(), rig.device().drumsTempo(), 0.02) << drag;
    }
}

// After a drag the tempo buttons move the thumb from the tempo shown, not from where the
// thumb stood before the drag.
TEST(DrumsTab, TheTempoThumbStaysAtTheShownTempoAfterTheButtons) {
    DrumsRig rig(kPlugAir);
    rig.settle();
    ThickSlider* tempo = rig.editor->tempoSlider();
    auto fractionOf = [&rig](double bpm) {
        return (bpm - 40) / (rig.device().drumsMaxTempo() - 40);
    };
    dragSlider(tempo, {30, 40});
    const double dragged = rig.device().drumsTempo();
    ASSERT_GT(dragged, 125.0);
    rig.editor->tapButtons()->button("Tempo +1")->click();
    rig.settle();
    tempo = rig.editor->tempoSlider();
    EXPECT_DOUBLE_EQ(rig.device().drumsTempo(), dragged + 1);
    EXPECT_NEAR(tempo->fraction(), fractionOf(dragged + 1), 1e-9);
    rig.editor->tapButtons()->button("Tempo -5")->click();
    rig.settle();
    EXPECT_NEAR(rig.editor->tempoSlider()->fraction(), fractionOf(dragged - 4), 1e-9);
}

TEST(DrumsTab, PlayAndTempoReachEachProtocolKind) {
    for (int m : {kPlugPro, kLite}) {
        DrumsRig rig(m);
        rig.editor->playButton()->click();
        EXPECT_FALSE(rig.written().isEmpty()) << m;
        EXPECT_TRUE(rig.device().drumsEnabled());
        rig.editor->tapButtons()->button("Tempo -1")->click();
        EXPECT_EQ(rig.device().drumsTempo(), 119.0) << m;
        EXPECT_FALSE(rig.written().isEmpty()) << m;
    }
}

TEST(DrumsTab, TapTempoSetsTheTappedTempo) {
    DrumsRig rig(kPlugAir);
    QPushButton* tap = rig.editor->tapButtons()->tapButton();
    tap->click();
    EXPECT_EQ(rig.device().drumsTempo(), 120.0) << "one tap gives no tempo";
    rig.world.clock.advance(600);
    tap->click();
    EXPECT_EQ(rig.device().drumsTempo(), 100.0);
}

// The drum settings message of the Rodu Vod kind carries whole BPM: a tapped 95.5 showed
// as 95.5 while the amplifier played 96.
TEST(DrumsTab, ATappedTempoShowsWhatTheAmplifierIsSent) {
    DrumsRig rig(kPlugPro);
    QPushButton* tap = rig.editor->tapButtons()->tapButton();
    tap->click();
    rig.world.clock.advance(628);  // 95.54 BPM
    tap->click();
    rig.settle();
    EXPECT_EQ(rig.device().drumsTempo(), 96.0);
    EXPECT_EQ(rig.editor->tempoSlider()->valueText(), QStringLiteral("96.0 BPM"));
    EXPECT_EQ(rig.amp->settings().drumTempo, 96);
}

TEST(DrumsTab, AStyleChoiceResendsTheTempoAroundIt) {
    DrumsRig rig(kPlugAir);
    ASSERT_EQ(rig.device().drumsTempo(), 120.0);
    const QStringList t121 = [&] {
        rig.device().setDrumsTempo(121, true);
        QStringList sent = rig.written();
        rig.device().setDrumsTempo(120, true);
        rig.written();
        return sent;
    }();
    const QStringList t120 = [&] {
        rig.device().setDrumsTempo(121, false);
        rig.device().setDrumsTempo(120, true);
        return rig.written();
    }();

    DrumEditor::applyStyle(rig.device(), 4);
    EXPECT_EQ(rig.written(), QStringList{cc(123, 4)} + t121 + t120);
    EXPECT_EQ(rig.device().drumsTempo(), 120.0);
    DrumEditor::applyStyle(rig.device(), 4);
    EXPECT_EQ(rig.written(), t121 + t120) << "the same style: only the two tempo changes";

    // At the top of the range the tempo must not come down by one.
    const double top = rig.device().drumsMaxTempo();
    rig.device().setDrumsTempo(top, false);
    DrumEditor::applyStyle(rig.device(), 5);
    EXPECT_EQ(rig.device().drumsTempo(), top);
}

// Over a link whose writes take time the queue merges control changes of one number: the
// two tempos of a style change became one on the parameter-number protocols, and a lone
// number half of the group went out before the full one.
TEST(DrumsTab, AStyleChoiceSendsTheTempoPairOnEveryProtocolOverASlowLink) {
    constexpr int kMighty8BT = 3, kLiteMk2 = 6;
    for (const int model : {kPlugAir, kMighty8BT, kLite, kPlugPro, kLiteMk2}) {
        DrumsRig rig(model);
        SCOPED_TRACE(rig.device().productName().toStdString());
        const auto tempoSent = [&](double tempo) {
            rig.device().setDrumsTempo(tempo, true);
            return rig.written();
        };
        rig.device().setDrumsStyle(3);
        const QStringList style = rig.written();
        // The Rodu Vod kinds send the whole drum state, the style in it, with each tempo.
        const QStringList up = tempoSent(121), back = tempoSent(120);
        ASSERT_FALSE(up.isEmpty());
        rig.device().setDrumsStyle(0);
        rig.written();
        rig.world.ble->setWriteDurationMs(8);
        const auto sentOverTheLink = [&] {
            rig.world.clock.advance(500);
            return rig.written();
        };
        DrumEditor::applyStyle(rig.device(), 3);
        EXPECT_EQ(sentOverTheLink(), style + up + back);
        DrumEditor::applyStyle(rig.device(), 3);
        EXPECT_EQ(sentOverTheLink(), up + back) << "the same style: the two tempos, each whole";
    }
}

TEST(DrumStyles, TheStyleLineNamesTheStyle) {
    const DrumStyles flat = DrumStyles::flat({"Metronome", "Pop", "Metal", "Blues", "Swing"});
    EXPECT_EQ(DrumStyleScrollPicker::styleText(flat, 3), "Blues");
    DrumStyles grouped;
    grouped.categories = {{"Rock", {{"Beat 1", 0}, {"Beat 2", 1}}},
                          {"Country", {{"Blue Grass", 2}, {"Country", 3}}}};
    EXPECT_EQ(DrumStyleScrollPicker::styleText(grouped, 3), "Country - Country");
    EXPECT_EQ(DrumStyleScrollPicker::styleText(grouped, 9), "");
}

// Turns a wheel by whole rows as a mouse wheel does, and lets it come to rest.
void turn(VirtualScheduler& clock, ScrollPicker* wheel, int rows) {
    const QPointF at(wheel->width() / 2.0, wheel->height() / 2.0);
    QWheelEvent e(at, wheel->mapToGlobal(at), QPoint(), QPoint(0, -120 * rows), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(wheel, &e);
    clock.advance(1000);
}

// Each application sends the style and its tempo pair: the style at rest, applied again
// after it passed, sent the pair a second time.
TEST(DrumStyles, FlatWheelAppliesEveryStyleItPassesOnce) {
    VirtualScheduler clock;
    std::vector<int> applied;
    DrumStyleBottomSheet sheet(DrumStyles::flat({"a", "b", "c", "d", "e"}), 0,
                               [&](int i) { applied.push_back(i); });
    sheet.resize(400, 400);
    sheet.show();
    turn(clock, sheet.styleWheel(), 4);
    EXPECT_EQ(applied, (std::vector<int>{1, 2, 3, 4}));
    turn(clock, sheet.styleWheel(), -1);
    EXPECT_EQ(applied, (std::vector<int>{1, 2, 3, 4, 3}));
}

TEST(DrumStyles, CategorisedWheelsFollowEachOtherAndCommitAtRest) {
    DrumStyles grouped;
    grouped.categories = {{"Rock", {{"R1", 0}, {"R2", 1}, {"R3", 2}}},
                          {"Country", {{"C1", 3}, {"C2", 4}}}};
    std::vector<int> applied;
    VirtualScheduler clock;
    DrumStyleBottomSheet sheet(grouped, 1, [&](int i) { applied.push_back(i); });
    sheet.resize(400, 400);
    sheet.show();
    ASSERT_NE(sheet.categoryWheel(), nullptr);
    EXPECT_EQ(sheet.selectedCategory(), 0);
    // Turning the style wheel over the boundary moves the category; the style is applied
    // once, when the wheel stops.
    turn(clock, sheet.styleWheel(), 2);
    EXPECT_EQ(sheet.selectedCategory(), 1);
    EXPECT_EQ(applied, std::vector<int>{3});
    // Turning the category wheel back moves the styles to Rock's first style and applies it.
    applied.clear();
    turn(clock, sheet.categoryWheel(), -1);
    EXPECT_EQ(sheet.selectedStyle(), 0);
    ASSERT_FALSE(applied.empty());
    EXPECT_EQ(applied.back(), 0);
}

TEST(DrumsTab, TheTrainerStartsWithDrumsOffThenOnAtTheRangeStart) {
    DrumsRig rig(kPlugAir);
    ModeControlRegular* modes = rig.editor->modeControl();
    ASSERT_NE(modes, nullptr);
    modes->button(1)->click();  // Trainer
    rig.settle();
    TempoTrainerSheet* sheet = rig.editor->trainerSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->startButton()->click();
    rig.world.clock.advance(TempoTrainerSheet::restartDelayMs);
    const QStringList sent = rig.written();
    ASSERT_GE(sent.size(), 2);
    EXPECT_EQ(sent[0], cc(122, 0));
    EXPECT_EQ(sent[1], cc(122, 127));
    EXPECT_TRUE(TempoTrainer::instance().enable());
    EXPECT_EQ(rig.device().drumsTempo(), 80.0);
    EXPECT_EQ(sheet->tempoText(), "80 bpm");
    // While it runs the tempo controls stay off; stopping the drums stops it.
    rig.settle();
    rig.editor->playButton()->click();
    rig.settle();
    EXPECT_FALSE(TempoTrainer::instance().enable());
}

// With the trainer running, a double-click on the greyed Tempo slider and a typed 150 sent
// tempo 150 while the trainer kept stepping: the greyed slider opens no value dialog.
TEST(DrumsTab, TheGreyedTempoSliderTakesNoTypedTempoWhileTheTrainerRuns) {
    DrumsRig rig(kPlugAir, {1200, 800});
    rig.settle();
    rig.editor->trainerSheet()->startButton()->click();
    rig.world.clock.advance(TempoTrainerSheet::restartDelayMs);
    ASSERT_TRUE(TempoTrainer::instance().enable());
    rig.settle();
    ThickSlider* tempo = rig.editor->tempoSlider();
    ASSERT_FALSE(tempo->takesValues());
    rig.written();
    widget_events::doubleClick(tempo, QPointF(tempo->width() / 2.0, tempo->height() / 2.0));
    EXPECT_EQ(tempo->findChild<InputDialog*>(), nullptr);
    EXPECT_EQ(tempo->openValueEntry(), nullptr) << "not even when asked directly";
}

// The ring is redrawn 60 times a second, so its clock runs only while the trainer
// counts down and the ring is on screen; the trainer itself runs on regardless.
TEST(DrumsTab, TheTrainerRingIsAnimatedOnlyWhileTheTrainerRunsAndIsShown) {
    DrumsRig rig(kPlugAir);
    const size_t idle = rig.world.clock.pending();
    rig.editor->modeControl()->button(1)->click();  // Trainer
    rig.settle();
    TempoTrainerSheet* sheet = rig.editor->trainerSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->ringAnimating());
    EXPECT_EQ(rig.world.clock.pending(), idle) << "a stopped trainer's panel wakes nothing";

    sheet->startButton()->click();
    rig.world.clock.advance(TempoTrainerSheet::restartDelayMs);
    ASSERT_TRUE(TempoTrainer::instance().enable());
    EXPECT_TRUE(sheet->ringAnimating());

    rig.window.hide();  // another tab, or the window closed
    EXPECT_FALSE(sheet->ringAnimating());
    rig.world.clock.advance(4000);
    EXPECT_TRUE(TempoTrainer::instance().enable());
    EXPECT_EQ(rig.device().drumsTempo(), 85.0) << "the trainer steps on unseen";
    rig.window.show();
    EXPECT_TRUE(sheet->ringAnimating());

    sheet->startButton()->click();
    rig.world.clock.advance(TempoTrainerSheet::restartDelayMs);
    EXPECT_FALSE(TempoTrainer::instance().enable());
    EXPECT_FALSE(sheet->ringAnimating());
}

// The panel follows the drums; a stop by the link drop left the drums flag on, and the
// panel started the trainer again with no amplifier.
TEST(DrumsTab, ATrainerStoppedByALinkDropStaysStopped) {
    DrumsRig rig(kPlugAir);
    rig.editor->modeControl()->button(1)->click();  // Trainer
    rig.settle();
    ASSERT_NE(rig.editor->trainerSheet(), nullptr);
    rig.editor->trainerSheet()->startButton()->click();
    rig.world.clock.advance(TempoTrainerSheet::restartDelayMs);
    ASSERT_TRUE(TempoTrainer::instance().enable());
    // Out of range: one still in range is connected again and its own tempo read back.
    rig.world.ble->clearAdvertisements();
    rig.world.ble->dropLink(rig.amp->config().deviceId);
    rig.settle();
    const double tempo = rig.device().drumsTempo();
    rig.world.clock.advance(10000);
    EXPECT_FALSE(TempoTrainer::instance().enable());
    EXPECT_EQ(rig.device().drumsTempo(), tempo);
    EXPECT_EQ(rig.editor->trainerSheet()->tempoText(), QString());
}

// The link comes back by itself and the amplifier reports its drums still playing: that
// is no start from elsewhere, and a portrait panel that follows the drums started the
// trainer again at the range start and stepped the amplifier with nobody asking.
TEST(DrumsTab, TheLandscapeTempoThumbShowsTheTrainersFirstTempo) {
    DrumsRig rig(kPlugAir, {1200, 800});
    ASSERT_EQ(rig.editor->tempoSlider()->value(), 120.0);
    ASSERT_NE(rig.editor->trainerSheet(), nullptr);
    rig.editor->trainerSheet()->startButton()->click();
    rig.world.clock.advance(TempoTrainerSheet::restartDelayMs);
    rig.settle();
    ASSERT_TRUE(TempoTrainer::instance().enable());
    EXPECT_EQ(rig.editor->tempoSlider()->value(), 80.0) << "the thumb, not only the text";
}

// A stop press switches the drums off and toggles the trainer 50 ms later; a message of the
// amplifier in between stops the trainer already, and the toggle then started it again.
TEST(DrumsTab, AStopPressStaysAStopWhateverArrivesInItsWait) {
    DrumsRig rig(kPlugAir);
    rig.editor->modeControl()->button(1)->click();  // Trainer
    rig.settle();
    TempoTrainerSheet* sheet = rig.editor->trainerSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->startButton()->click();
    rig.world.clock.advance(TempoTrainerSheet::restartDelayMs + 100);
    ASSERT_TRUE(TempoTrainer::instance().enable());
    sheet->startButton()->click();
    rig.world.clock.advance(10);
    rig.world.control().forceNotifyListeners();  // any news from the amplifier
    rig.world.clock.advance(TempoTrainerSheet::restartDelayMs + 5000);
    EXPECT_FALSE(TempoTrainer::instance().enable());
    EXPECT_FALSE(rig.device().drumsEnabled());
}

// A Stop pressed shortly before a step is due: the press switched the drums off and the
// step, told in its notification that the drums were off, stopped the trainer and then
// armed itself again. Shown stopped, the trainer stepped the amplifier to 200 BPM and the
// next Play started there.
TEST(DrumsTab, AStopPressedJustBeforeAStepStopsTheSteps) {
    DrumsRig rig(kPlugAir);
    rig.editor->modeControl()->button(1)->click();  // Trainer
    rig.settle();
    TempoTrainerSheet* sheet = rig.editor->trainerSheet();
    ASSERT_NE(sheet, nullptr);
    const size_t idle = rig.world.clock.pending();
    sheet->startButton()->click();
    rig.world.clock.advance(TempoTrainerSheet::restartDelayMs);
    ASSERT_TRUE(TempoTrainer::instance().enable());
    // The first step is 3744 ms after the start; the Stop comes 30 ms before it.
    rig.world.clock.advance(3744 - 30);
    ASSERT_EQ(rig.device().drumsTempo(), 80.0);
    sheet->startButton()->click();
    rig.settle();
    rig.written();
    rig.world.clock.advance(60000);
    EXPECT_FALSE(TempoTrainer::instance().enable());
    EXPECT_EQ(sheet->startButton()->accessibleName(), "Start trainer");
    EXPECT_EQ(rig.device().drumsTempo(), 80.0);
    EXPECT_EQ(temposSent(rig.written()), std::vector<double>{}) << "no tempo after the Stop";
    EXPECT_EQ(rig.world.clock.pending(), idle);
    sheet->startButton()->click();
    rig.world.clock.advance(TempoTrainerSheet::restartDelayMs);
    EXPECT_EQ(rig.device().drumsTempo(), 80.0) << "the next start is at the range start";
}

// Landscape gives the trainer a panel of its own beside the drums' Play. With the drums
// playing without the trainer that panel was greyed, its Play dead, also when the drums
// played on after a return; in portrait the same press takes the drums over at 80.
TEST(DrumsTab, TheTrainersPlayTakesOverPlayingDrumsInBothLayouts) {
    for (const QSize size : {QSize(500, 900), QSize(1200, 800)}) {
        for (const bool afterAReturn : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << size.width() << (afterAReturn ? ", after a return" : ""));
            DrumsRig rig(kPlugAir, size);
            rig.settle();
            if (afterAReturn) {
                // Back by itself, its drums still playing.
                rig.amp->settings().drumsOn = true;
                rig.world.ble->dropLink(rig.amp->config().deviceId);
                for (int i = 0; i < 60 && !rig.world.control().isConnectionComplete(); ++i)
                    rig.world.clock.advance(500);
                ASSERT_TRUE(rig.world.control().isConnectionComplete());
                rig.settle();
                rig.device().setDrumsEnabled(true, false);  // as the amplifier reports them
                rig.world.control().forceNotifyListeners();
            } else {
                rig.editor->playButton()->click();
            }
            rig.settle();
            ASSERT_TRUE(rig.device().drumsEnabled());
            ASSERT_FALSE(TempoTrainer::instance().enable());
            if (rig.editor->isPortrait()) rig.editor->modeControl()->button(1)->click();
            rig.settle();
            TempoTrainerSheet* sheet = rig.editor->trainerSheet();
            ASSERT_NE(sheet, nullptr);
            rig.written();
            ASSERT_TRUE(sheet->startButton()->isEnabled());
            sheet->startButton()->click();
            rig.world.clock.advance(TempoTrainerSheet::restartDelayMs);
            rig.settle();
            EXPECT_TRUE(TempoTrainer::instance().enable());
            EXPECT_EQ(rig.device().drumsTempo(), 80.0);
            EXPECT_EQ(sheet->tempoText(), "80 bpm");
            const QStringList sent = rig.written();
            ASSERT_GE(sent.size(), 2);
            EXPECT_EQ(sent[0], cc(122, 0));
            EXPECT_EQ(sent[1], cc(122, 127));
            const std::vector<double> tempos = temposSent(sent);
            ASSERT_EQ(tempos.size(), 1u);
            EXPECT_NEAR(tempos[0], 80.0, 0.02);
            sheet->startButton()->click();
            rig.settle();
            EXPECT_FALSE(TempoTrainer::instance().enable());
        }
    }
}

// The drums' values as the amplifier is told them, one entry per value sent: "drums 1",
// "style 3", "tempo 121", or "drums 1, tempo 80" for one message of the whole drum state.
QStringList drumValues(const QStringList& sent) {
    QStringList out;
    int high = -1;
    for (const QString& p : sent) {
        const auto value = [&p] { return p.section('=', 1).toInt(); };
        if (p.startsWith("CC 122=") || p.startsWith("CC 77="))
            out << QStringLiteral("drums %1").arg(value() ? 1 : 0);
        else if (p.startsWith("CC 123=") || p.startsWith("CC 78="))
            out << QStringLiteral("style %1").arg(value());
        else if (p.startsWith("CC 6="))
            high = value();
        else if (p.startsWith("CC 38=") && high >= 0)
            out << QStringLiteral("tempo %1")
                       .arg(std::lround(40 + (high * 128 + value()) * 200.0 / 16384));
        else if (p.startsWith("P25/1 ")) {
            const QStringList d = p.mid(7, p.size() - 8).split(", ");
            out << QStringLiteral("drums %1, tempo %2")
                       .arg(d.value(0).toInt())
                       .arg(d.value(6).toInt() * 128 + d.value(7).toInt());
        }
    }
    return out;
}

// A style chosen on the wheel, the trainer started and stopped from its panel: each value
// reaches the amplifier once. The flat wheel applied the style it stopped on a second
// time (121, 120, 121, 120); a start sent the drums on by themselves and again inside the
// whole drum state; a stop switched the drums off twice.
TEST(DrumsTab, StyleChoicesAndTrainerStartsAndStopsSendEachValueOnce) {
    constexpr int kLiteMk2 = 6;
    const struct {
        int model;
        QStringList style, start, stop;
    } cases[] = {
        {kPlugAir,
         {"style 1", "tempo 121", "tempo 120"},
         {"drums 0", "drums 1", "tempo 80"},
         {"drums 0"}},
        {kLite,
         {"style 1", "tempo 121", "tempo 120"},
         {"drums 0", "drums 1", "tempo 80"},
         {"drums 0"}},
        {kPlugPro,
         {"style 1", "drums 0, tempo 121", "drums 0, tempo 120"},
         {"drums 0", "drums 1, tempo 80"},
         {"drums 0"}},
        {kLiteMk2,
         {"style 1", "drums 0, tempo 121", "drums 0, tempo 120"},
         {"drums 0", "drums 1, tempo 80"},
         {"drums 0"}},
    };
    for (const auto& c : cases) {
        DrumsRig rig(c.model);
        SCOPED_TRACE(rig.device().productName().toStdString());
        rig.settle();
        rig.editor->stylePicker()->click();
        auto* sheet = rig.window.findChild<DrumStyleBottomSheet*>();
        ASSERT_NE(sheet, nullptr);
        turn(rig.world.clock, sheet->styleWheel(), 1);
        EXPECT_EQ(drumValues(rig.written()), c.style);
        if (ModalBottomSheet* modal = ModalBottomSheet::current(rig.editor)) modal->close();
        rig.settle();

        rig.editor->modeControl()->button(1)->click();  // Trainer
        rig.settle();
        rig.written();
        rig.editor->trainerSheet()->startButton()->click();
        rig.world.clock.advance(TempoTrainerSheet::restartDelayMs);
        EXPECT_EQ(drumValues(rig.written()), c.start);
        rig.settle();
        rig.editor->trainerSheet()->startButton()->click();
        EXPECT_EQ(drumValues(rig.written()), c.stop);
        // And the portrait Play/Stop beside the style, which stops a running trainer too.
        rig.editor->trainerSheet()->startButton()->click();
        rig.world.clock.advance(TempoTrainerSheet::restartDelayMs);
        rig.settle();
        rig.written();
        rig.editor->playButton()->click();
        EXPECT_EQ(drumValues(rig.written()), c.stop) << "the Play/Stop button";
        EXPECT_FALSE(TempoTrainer::instance().enable());
    }
}

TEST(DrumsTab, ATrainerStoppedByADropStaysStoppedWhenTheAmplifierComesBack) {
    const struct {
        const char* name;
        QSize window;
        qint64 awayMs;
    } cases[] = {
        {"portrait, back after 1 s", {500, 900}, 1000},
        {"portrait, back after 30 s", {500, 900}, 30000},
        {"landscape, back after 1 s", {1200, 800}, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrumsRig rig(kPlugPro, c.window);
        if (rig.editor->modeControl()) rig.editor->modeControl()->button(1)->click();  // Trainer
        rig.settle();
        ASSERT_NE(rig.editor->trainerSheet(), nullptr);
        rig.editor->trainerSheet()->startButton()->click();
        rig.world.clock.advance(TempoTrainerSheet::restartDelayMs + 8000);
        ASSERT_TRUE(TempoTrainer::instance().enable());
        const double reached = rig.device().drumsTempo();
        ASSERT_GT(reached, 80.0);

        const QString id = rig.amp->config().deviceId;
        rig.world.ble->script(id).connect = ScriptedBLEController::ConnectOutcome::fail;
        rig.world.ble->dropLink(id);
        rig.settle();
        ASSERT_FALSE(TempoTrainer::instance().enable());
        rig.world.clock.advance(c.awayMs - 500);
        rig.world.ble->script(id).connect = ScriptedBLEController::ConnectOutcome::succeed;
        for (int i = 0; i < 100 && !rig.world.control().isConnectionComplete(); ++i)
            rig.world.clock.advance(500);
        ASSERT_TRUE(rig.world.control().isConnectionComplete()) << "back by itself";
        rig.settle();
        rig.world.clearWritten();

        for (const qint64 after : {10000, 60000}) {
            rig.world.clock.advance(after == 10000 ? 10000 : 50000);
            SCOPED_TRACE(after);
            EXPECT_FALSE(TempoTrainer::instance().enable());
            EXPECT_EQ(rig.device().drumsTempo(), reached) << "what the amplifier plays";
            EXPECT_TRUE(rig.device().drumsEnabled()) << "the drums the amplifier reports";
            EXPECT_EQ(rig.editor->trainerSheet()->startButton()->accessibleName(), "Start trainer");
            int drumWrites = 0;
            for (const BlePacket& p : rig.world.written())
                if (SimulatedAmp::isProCommand(p, 25, 1)) ++drumWrites;
            EXPECT_EQ(drumWrites, 0) << "nothing is sent";
        }

        // The user stops the drums, then starts them from the Drums tab: that is a start
        // from elsewhere, which a portrait panel follows.
        if (c.window.width() < c.window.height()) {
            rig.editor->playButton()->click();
            rig.settle();
            rig.editor->playButton()->click();
            rig.settle();
            EXPECT_TRUE(TempoTrainer::instance().enable());
            EXPECT_EQ(rig.device().drumsTempo(), 80.0);
        }
    }
}

// During a drop Play turned into the orange Stop and the tempo moved while nothing was
// sent, and the return then showed the amplifier's values without a word. Now every part
// that sets the amplifier's drums is greyed under a line that says why, at every visit of
// the tab, in both layouts, and the return shows what the amplifier holds.
TEST(DrumsTab, WhileTheLinkIsDownTheDrumsAreGreyedWithTheReasonAndComeBackAsTheAmpHasThem) {
    for (const QSize size : {QSize(500, 900), QSize(1200, 800)}) {
        SCOPED_TRACE(size.width());
        DrumsRig rig(kSpace, size);
        rig.settle();
        DrumEditor* e = rig.editor;
        ASSERT_TRUE(e->linkNotice());
        EXPECT_FALSE(e->linkNotice()->isVisible());
        EXPECT_TRUE(e->playButton()->isEnabled());

        rig.world.ble->clearAdvertisements();
        rig.world.ble->dropLink(rig.amp->config().deviceId);
        rig.settle();
        for (int visit = 0; visit < 2; ++visit) {
            SCOPED_TRACE(visit);
            rig.window.hide();
            rig.window.show();
            rig.settle();
            EXPECT_TRUE(e->linkNotice()->isVisible());
            std::vector<QWidget*> greyed{e->stylePicker(), e->levelSlider(), e->tempoSlider(),
                                         e->tapButtons(), e->playButton()};
            if (e->isPortrait())
                for (ThickSlider* t : e->toneSliders()) greyed.push_back(t);
            else
                greyed.insert(greyed.end(), {e->eqButton(), e->trainerSheet()});
            for (QWidget* w : greyed) {
                ASSERT_TRUE(w);
                EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
            }
            // A Trainer picked then followed drums that reached no amplifier.
            EXPECT_FALSE(e->modeControl()->isEnabled());
        }
        e->playButton()->click();
        EXPECT_FALSE(rig.device().drumsEnabled());
        EXPECT_EQ(e->playButton()->accessibleName(), "Start drums") << "no Stop for no drums";

        rig.amp->settings().drumTempo = 150;
        const auto reconnect = [&rig] {
            BLEMidiHandler::instance().connectToDevice(
                BLEDevice{rig.amp->config().deviceId, rig.amp->config().name}, [](const auto&) {});
            rig.world.clock.advance(6000);
            ASSERT_TRUE(rig.world.control().isConnectionComplete());
            rig.settle();
        };
        reconnect();
        EXPECT_FALSE(e->linkNotice()->isVisible());
        EXPECT_TRUE(e->tempoSlider()->isEnabled());
        EXPECT_TRUE(e->playButton()->isEnabled());
        EXPECT_TRUE(e->modeControl()->isEnabled());
        EXPECT_EQ(e->tempoSlider()->valueText(), "150.0 BPM");
        if (e->isPortrait()) e->modeControl()->button(1)->click();  // Trainer
        rig.settle();
        ASSERT_TRUE(e->trainerSheet());
        EXPECT_GT(brightestInk(e->trainerSheet()->modeTitle()), qGray(AppColors::grey.rgb()));

        // The trainer's own "Mode" title stayed white in a greyed panel.
        rig.world.ble->dropLink(rig.amp->config().deviceId);
        rig.settle();
        ASSERT_TRUE(e->trainerSheet());
        EXPECT_FALSE(e->trainerSheet()->isEnabled());
        EXPECT_LE(brightestInk(e->trainerSheet()->modeTitle()), qGray(AppColors::grey.rgb()));
        reconnect();
    }
}

// Parts drawn white on greyed cards during a drop looked as if they still worked: the
// landscape heading of the trainer, the arrow of the style line.
TEST(DrumsTab, DuringADropTheTrainerHeadingAndTheStyleArrowAreGreyed) {
    ScopedAppTheme theme;
    DrumsRig rig(kPlugAir, {1200, 800});
    rig.settle();
    DrumEditor* e = rig.editor;
    ASSERT_NE(e->trainerTitle(), nullptr);
    const int grey = qGray(AppColors::grey.rgb());
    EXPECT_GT(brightestInk(e->trainerTitle()), grey);
    EXPECT_GT(brightestInk(e->stylePicker()), grey);
    rig.world.ble->clearAdvertisements();
    rig.world.ble->dropLink(rig.amp->config().deviceId);
    rig.settle();
    ASSERT_TRUE(e->linkNotice()->isVisible());
    EXPECT_FALSE(e->trainerTitle()->isEnabled());
    EXPECT_LE(brightestInk(e->trainerTitle()), grey);
    EXPECT_LE(brightestInk(e->stylePicker()), grey);
}

// Portrait, Trainer chosen, the link gone: drums switched on meanwhile (the drums hotkey
// stores them) are drums the panel follows, and the trainer started, showed Stop and
// stepped a tempo nothing played.
TEST(DrumsTab, DuringADropThePanelThatFollowsTheDrumsStartsNothing) {
    DrumsRig rig(kPlugAir);
    rig.editor->modeControl()->button(1)->click();  // Trainer
    rig.settle();
    ASSERT_NE(rig.editor->trainerSheet(), nullptr);
    rig.world.ble->clearAdvertisements();
    rig.world.ble->dropLink(rig.amp->config().deviceId);
    rig.settle();
    rig.device().setDrumsEnabled(true);
    rig.world.control().forceNotifyListeners();
    rig.world.clock.advance(10000);
    rig.settle();
    EXPECT_FALSE(TempoTrainer::instance().enable());
    EXPECT_EQ(rig.editor->trainerSheet()->startButton()->accessibleName(), "Start trainer");
    EXPECT_EQ(rig.editor->trainerSheet()->tempoText(), QString());
    EXPECT_EQ(rig.device().drumsTempo(), 120.0);
    EXPECT_FALSE(rig.editor->modeControl()->isEnabled());
}

// The line over the greyed drums, at the widths of a narrow window: a last line of the
// lone word "is." read as a stray. Its lines are balanced: no line holds one word while
// another holds many.
TEST(DrumsTab, TheDropLineWrapsIntoEvenLines) {
    ScopedAppTheme theme;  // the program's own font
    DrumsRig rig(kPlugAir, {480, 900});
    rig.world.ble->clearAdvertisements();
    rig.world.ble->dropLink(rig.amp->config().deviceId);
    rig.settle();
    AmpLinkNotice* notice = rig.editor->linkNotice();
    ASSERT_TRUE(notice->isVisible());
    for (int width = 480; width <= 540; width += 4) {
        SCOPED_TRACE(width);
        rig.window.resize(width, 900);
        rig.editor->resize(width, 900);
        rig.settle();
        ASSERT_EQ(notice->width(), width);
        // The lines of the text laid out at a width, as the label lays them out.
        const auto linesAt = [notice](int w) {
            QTextLayout layout(notice->text(), notice->font());
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            QStringList lines;
            for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
                l.setLineWidth(w);
                lines << notice->text().mid(l.textStart(), l.textLength()).trimmed();
            }
            layout.endLayout();
            return lines;
        };
        const QStringList lines = linesAt(notice->contentsRect().width());
        ASSERT_GE(lines.size(), 2);
        EXPECT_GT(lines.back().count(' '), 0) << lines.join(" / ").toStdString();
        // Balanced, not narrowed into more lines than the width needs.
        EXPECT_EQ(lines.size(), linesAt(width - 16).size());
    }
}

// Portrait: 8 between the top card, the mode control and the bottom card, which keeps its
// minimal height in a tall window (its rows spread 118 and 90 apart at 820 x 1400); the
// tempo buttons have 8 above and below in both layouts (none in landscape before).
TEST(DrumsTab, GapsBetweenTheCardsAndAroundTheTempoButtons) {
    for (const QSize size : {QSize(500, 900), QSize(820, 1400), QSize(1200, 800)}) {
        SCOPED_TRACE(size.height());
        DrumsRig rig(kSpace, size);
        rig.settle();
        DrumEditor* e = rig.editor;
        auto rect = [e](QWidget* w) { return QRect(w->mapTo(e, QPoint()), w->size()); };
        auto cardOf = [](QWidget* w) {
            while (w && w->objectName() != QStringLiteral("DrumCard")) w = w->parentWidget();
            return w;
        };
        EXPECT_EQ(rect(e->tapButtons()).top() - rect(e->tempoSlider()).bottom() - 1,
                  DrumEditor::tapMargin);
        if (!e->isPortrait()) continue;
        const QRect top = rect(cardOf(e->levelSlider()));
        const QRect mode = rect(e->modeControl());
        QWidget* bottomCard = cardOf(e->tempoSlider());
        const QRect bottom = rect(bottomCard);
        EXPECT_EQ(mode.top() - top.bottom() - 1, 8);
        EXPECT_EQ(bottom.top() - mode.bottom() - 1, 8);
        EXPECT_EQ(bottom.height(), bottomCard->sizeHint().height()) << "its minimal height";
        const QList<ThickSlider*>& tone = e->toneSliders();
        ASSERT_EQ(tone.size(), 3);
        EXPECT_EQ(rect(tone[1]).top() - rect(tone[0]).bottom() - 1, 6);
        EXPECT_EQ(rect(e->tapButtons()).bottom() + 1 + DrumEditor::tapMargin, rect(tone[0]).top());
    }
}

TEST(DrumsTab, LandscapeShowsTheTrainerAndToneOnlyThroughTheEqButton) {
    DrumsRig air(kPlugAir, {1200, 800});
    EXPECT_EQ(air.editor->shownMode(), DrumEditor::Mode::trainer);
    EXPECT_NE(air.editor->trainerSheet(), nullptr);
    EXPECT_EQ(air.editor->eqButton(), nullptr);
    EXPECT_TRUE(air.editor->toneSliders().isEmpty());
}

// The cards sit 8 in from the edges in portrait and 6 in landscape, where the left card
// keeps its rows 6 apart instead of spreading them over its height.
TEST(DrumsTab, TheCardsKeepTheirOuterMargins) {
    auto cardRect = [](DrumEditor* editor, QWidget* inside) {
        QWidget* w = inside;
        while (w && w->objectName() != QStringLiteral("DrumCard")) w = w->parentWidget();
        return w ? QRect(w->mapTo(editor, QPoint()), w->size()) : QRect();
    };
    {
        DrumsRig rig(kPlugAir, {500, 900});
        rig.settle();
        const QRect top = cardRect(rig.editor, rig.editor->levelSlider());
        EXPECT_EQ(top.left(), DrumEditor::cardMarginPortrait);
        EXPECT_EQ(top.top(), DrumEditor::cardMarginPortrait);
        EXPECT_EQ(rig.editor->width() - top.right() - 1, DrumEditor::cardMarginPortrait);
    }
    {
        DrumsRig rig(kPlugAir, {1200, 800});
        rig.settle();
        const QRect left = cardRect(rig.editor, rig.editor->levelSlider());
        const QRect right = cardRect(rig.editor, rig.editor->trainerSheet());
        EXPECT_EQ(left.topLeft(), QPoint(6, 6));
        EXPECT_EQ(right.left() - left.right() - 1, 6);
        EXPECT_EQ(rig.editor->width() - right.right() - 1, 6);
        const QRect style(rig.editor->stylePicker()->mapTo(rig.editor, QPoint()),
                          rig.editor->stylePicker()->size());
        const QRect level(rig.editor->levelSlider()->mapTo(rig.editor, QPoint()),
                          rig.editor->levelSlider()->size());
        EXPECT_EQ(level.top() - style.bottom() - 1, 6);
    }
}

// The trainer's "Tempo Range", "Increase every" and "80 - 200" were hidden under thumbs:
// on the tab at the sizes a window gets, portrait and landscape, every slider shown has
// its two texts apart and its thumbs off them at both ends of its range.
TEST(DrumsTab, NoSliderThumbCoversItsTextsAtAnyWindowSize) {
    for (const QSize size :
         {QSize(800, 480), QSize(480, 800), QSize(1400, 820), QSize(820, 1400)}) {
        DrumsRig rig(kSpace, size);
        rig.settle();
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        int shown = 0;
        for (ThickSlider* slider : rig.editor->findChildren<ThickSlider*>()) {
            if (!slider->isVisibleTo(rig.editor)) continue;
            ++shown;
            for (double v : {slider->minimum(), slider->maximum()}) {
                slider->setValue(v);
                const auto boxes = slider->textBoxes();
                SCOPED_TRACE(slider->label().toStdString());
                EXPECT_LT(boxes.label.right(), boxes.value.left());
                EXPECT_FALSE(slider->handleRect().intersects(boxes.label));
                EXPECT_FALSE(slider->handleRect().intersects(boxes.value));
            }
        }
        for (ThickRangeSlider* range : rig.editor->findChildren<ThickRangeSlider*>()) {
            if (!range->isVisibleTo(rig.editor)) continue;
            ++shown;
            range->setValues({range->minimum(), range->maximum()});
            const auto boxes = range->textBoxes();
            EXPECT_LT(boxes.label.right(), boxes.value.left());
            for (auto handle : {ThickRangeSlider::Handle::start, ThickRangeSlider::Handle::end})
                EXPECT_FALSE(range->handleRect(handle).intersects(boxes.label));
        }
        EXPECT_GE(shown, 3);
    }
}

TEST(Looper, TheButtonInsetShrinksToFitTheRow) {
    const struct {
        int width, inset;
    } rows[] = {{400, 20}, {272, 20}, {200, 11}, {112, 0}, {60, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(LooperControl::buttonInset(row.width), row.inset) << row.width;
    // A narrow window: the four buttons fit the row instead of spilling past it.
    DrumsRig rig(kSpace, {230, 700});
    rig.editor->modeControl()->button(2)->click();  // Looper
    rig.settle();
    LooperControl* looper = rig.editor->looperControl();
    ASSERT_NE(looper, nullptr);
    EXPECT_EQ(looper->recordButton()->inset(), LooperControl::buttonInset(looper->width() - 24));
    EXPECT_LT(looper->recordButton()->inset(), 20);
    EXPECT_LE(looper->undoButton()->mapTo(looper, QPoint()).x() + looper->undoButton()->width(),
              looper->width());
}

TEST(DrumsTab, ToneModelsShowToneSlidersThatSend) {
    DrumsRig rig(kPlugPro);
    ASSERT_EQ(rig.editor->toneSliders().size(), 3);
    Q_EMIT rig.editor->toneSliders()[0]->changed(30, false);
    EXPECT_FALSE(rig.written().isEmpty());
    EXPECT_EQ(dynamic_cast<DrumsTone&>(rig.device()).drumsBass(), 30.0);
}

class LooperTest : public ::testing::TestWithParam<int> {};

TEST_P(LooperTest, ButtonsFollowTheReportedState) {
    DrumsRig rig(GetParam());
    rig.editor->modeControl()->button(2)->click();  // Looper
    rig.settle();
    LooperControl* looper = rig.editor->looperControl();
    ASSERT_NE(looper, nullptr);
    // Before any report: a red record button, nothing else to do.
    auto& model = dynamic_cast<Looper&>(rig.device());
    LooperData& data = [&]() -> LooperData& {
        LooperData* seen = nullptr;
        QObject probe;
        QObject::connect(&model.getLooperDataStream(), &LooperDataStream::looperData, &probe,
                         [&](LooperData* d) { seen = d; });
        model.notifyLooperListeners();
        return *seen;
    }();
    data = LooperData{};
    model.notifyLooperListeners();
    EXPECT_EQ(looper->recordColor(), QColor(0xF4, 0x43, 0x36));
    EXPECT_FALSE(looper->stopEnabled());
    EXPECT_FALSE(looper->clearEnabled());
    EXPECT_FALSE(looper->undoEnabled());

    // Recording blinks between red and grey every 400 ms.
    data.loopState = 1;
    model.notifyLooperListeners();
    const QColor first = looper->recordColor();
    rig.world.clock.advance(LooperControl::blinkMs);
    const QColor second = looper->recordColor();
    EXPECT_NE(first, second);
    EXPECT_TRUE(looper->clearEnabled());
    EXPECT_FALSE(looper->stopEnabled());

    // Paused: green, steady, nothing to stop or clear.
    data.loopState = 9;
    model.notifyLooperListeners();
    const QColor paused = looper->recordColor();
    rig.world.clock.advance(LooperControl::blinkMs);
    EXPECT_EQ(looper->recordColor(), paused);
    EXPECT_EQ(paused, QColor(0x4C, 0xAF, 0x50));
    EXPECT_FALSE(looper->stopEnabled());

    data.loopUndoState = 2;
    model.notifyLooperListeners();
    EXPECT_EQ(looper->undoColor(), QColor(0x9C, 0x27, 0xB0));
    EXPECT_TRUE(looper->undoEnabled());
    data.loopUndoState = 1;
    model.notifyLooperListeners();
    EXPECT_EQ(looper->undoColor(), QColor(0x21, 0x96, 0xF3));

    // A busy looper keeps the drums and the tempo alone.
    rig.settle();
    EXPECT_FALSE(rig.editor->playButton()->isEnabled());
    data = LooperData{};
    model.notifyLooperListeners();
}

// The record button blinks only while recording, playing or overdubbing, and only while
// the panel is on screen; in every other state the panel wakes nothing.
TEST_P(LooperTest, TheBlinkClockRunsOnlyWhileABlinkingStateIsShown) {
    DrumsRig rig(GetParam());
    const size_t idle = rig.world.clock.pending();
    rig.editor->modeControl()->button(2)->click();  // Looper
    rig.settle();
    LooperControl* looper = rig.editor->looperControl();
    ASSERT_NE(looper, nullptr);
    auto& model = dynamic_cast<Looper&>(rig.device());
    LooperData* data = nullptr;
    {
        QObject probe;
        QObject::connect(&model.getLooperDataStream(), &LooperDataStream::looperData, &probe,
                         [&](LooperData* d) { data = d; });
        model.notifyLooperListeners();
    }
    ASSERT_NE(data, nullptr);
    const struct {
        int state;
        bool blinks;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, false}, {9, false}, {12, false}};
    for (const auto& c : cases) {
        data->loopState = c.state;
        model.notifyLooperListeners();
        EXPECT_EQ(looper->blinking(), c.blinks) << "state " << c.state;
        if (!c.blinks) {
            EXPECT_EQ(rig.world.clock.pending(), idle) << "state " << c.state;
            // A steady button is never left in the blink's grey phase.
            EXPECT_NE(looper->recordColor(), AppColors::grey700) << "state " << c.state;
        }
    }
    data->loopState = 1;
    model.notifyLooperListeners();
    rig.window.hide();
    EXPECT_FALSE(looper->blinking());
    EXPECT_EQ(rig.world.clock.pending(), idle);
    rig.window.show();
    EXPECT_TRUE(looper->blinking());
    *data = LooperData{};
    model.notifyLooperListeners();
}

TEST_P(LooperTest, ALevelDragSendsEveryMoveAndTheFinalValueOnceMore) {
    DrumsRig rig(GetParam());
    rig.editor->modeControl()->button(2)->click();
    rig.settle();
    LooperControl* looper = rig.editor->looperControl();
    ASSERT_NE(looper, nullptr);
    rig.written();
    ThickSlider* level = looper->levelSlider();
    // Each command is a one-shot the queue keeps: every move reaches the amplifier.
    for (int v : {52, 55, 58, 60}) Q_EMIT level->changed(v, v % 3 != 0);
    Q_EMIT level->changed(60, false);
    const QStringList sent = rig.written();
    EXPECT_EQ(sent.size(), 5) << sent.join(" | ").toStdString();
    EXPECT_EQ(dynamic_cast<Looper&>(rig.device()).loopLevel(), 60.0);
}

INSTANTIATE_TEST_SUITE_P(LooperModels, LooperTest, ::testing::Values(kSpace, kM8BTMk2));

}  // namespace
