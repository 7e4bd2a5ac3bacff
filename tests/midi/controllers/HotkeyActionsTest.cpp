/*
 * Sends controller input through the hotkey path and checks what it does to the device model, the
 * presets, the jam track player and a simulated amplifier. Typically a test builds a RemoteWorld,
 * assigns a hotkey to its foot controller or keyboard, sends a control change or a key, and reads
 * the model and the writes that went out. A large table covers single actions on both inputs;
 * later tests cover scaling, taps, missing targets and edit history. Time is simulated, so work
 * left by a setup has to be run, and its writes cleared, before the input is sent.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cmath>
#include <functional>

#include "bluetooth/devices/effects/Parameter.h"
#include "bluetooth/devices/features/Looper.h"
#include "bluetooth/devices/presets/Preset.h"
#include "bluetooth/devices/value_formatters/TempoFormatter.h"
#include "midi/controllers/RemoteWorld.h"

namespace {

using namespace remote_test;
using HC = HotkeyControl;
using M = RemoteWorld::Model;

// A button is bound to the whole code, value included, so the 0 it sends on release has another
// code and does not match. A knob is bound with the value byte at zero and answers every position.
constexpr qint64 kButton = 0xB0147F;  // CC 20 = 127
constexpr qint64 kKnob = 0xB01400;    // CC 20, any value
constexpr quint32 kKeyA = 0x00070004;

int handle(ControllerHandleId id) {
    return int(id);
}

// The slot whose effects answer a slot handle, and the parameter of the current preset
// that carries a parameter handle.
int slotOf(RemoteWorld& w, ControllerHandleId toggle) {
    Preset& p = w.preset();
    for (int s = 0; s < w.device().effectsChainLength(); ++s) {
        // The first effect speaks for its slot: a toggle handle found only on a later effect would
        // be missed.
        const auto& effects = p.getEffectsForSlot(s);
        if (!effects.empty() && effects.front()->midiControlToggle() &&
            effects.front()->midiControlToggle()->id == toggle)
            return s;
    }
    // No slot of this model has the handle. Callers pass the result straight on as a slot index,
    // so they have to ask for a handle their model has.
    return -1;
}
// Searches only the selected effect of each slot on the current channel. The pointer is therefore
// good for that selection, and has to be looked up again after a change of effect or channel. The
// result is null when no such parameter is selected.
Parameter* parameterOf(RemoteWorld& w, ControllerHandleId id) {
    Preset& p = w.preset();
    for (int s = 0; s < w.device().effectsChainLength(); ++s)
        if (Processor* e = p.selectedEffect(s))
            for (Parameter* par : e->parameters())
                if (par->handle() && par->handle()->id == id) return par;
    return nullptr;
}

// The list names the channels to switch off. toggleChannelActive flips the state, so a channel
// that is already inactive must be passed over or it would come on again.
void setActive(NuxDevice& d, std::initializer_list<int> inactive) {
    for (int c : inactive)
        if (d.getChannelActive(c)) d.toggleChannelActive(c);
}

// Saves the present state of the given model and returns the uuid under which findPresetByUuid
// finds it. Passing a model other than the selected one puts a foreign preset into the library.
QString storePreset(NuxDevice& model, const QString& name, const QString& category) {
    return PresetsStorage::instance().savePreset(model.presetToJson(), name, category);
}

// One action with its starting state and its expected outcome. setup may be empty and is tested
// before it is called; check is called without a test and must be set.
struct ActionRow {
    const char* name;
    HC control;
    // The meaning depends on the control: a channel for ChannelByIndex, a handle id for slot,
    // effect, parameter and delay tap actions, and 0 where no target is needed.
    int index;
    M model;
    std::function<void(RemoteWorld&)> setup;
    int value;  // the CC 20 value sent (a key sends none)
    std::function<void(RemoteWorld&)> check;
};

// Built on the first call and shared by reference afterwards. The lambdas capture nothing and get
// the world as an argument, so one row can run in several worlds. Button rows send 127 because
// kButton matches no other value.
const std::vector<ActionRow>& actionRows() {
    static const std::vector<ActionRow> rows = {
        {"previous channel from 0 passes over inactive 5 and 6", HC::PreviousChannel, 0, M::PlugPro,
         [](RemoteWorld& w) {
             // Stepping back from 0 wraps to 6; 6 and 5 are inactive, so the step ends on 4.
             setActive(w.device(), {5, 6});
         },
         127,
         [](RemoteWorld& w) {
             EXPECT_EQ(w.device().selectedChannel(), 4);
             // Model and amplifier are compared separately, since a change in the model alone
             // would leave the amplifier on its old channel.
             EXPECT_EQ(w.amp->currentChannel(), 4);
         }},
        {"next channel wraps over inactive channels", HC::NextChannel, 0, M::PlugPro,
         [](RemoteWorld& w) {
             // Starts on 4 with everything above it inactive, so the step forward passes 5 and 6
             // and wraps to 0.
             w.device().setSelectedChannel(4, true, true, false);
             setActive(w.device(), {5, 6});
             w.world.clock.runDue();
         },
         127,
         [](RemoteWorld& w) {
             EXPECT_EQ(w.device().selectedChannel(), 0);
             EXPECT_EQ(w.amp->currentChannel(), 0);
         }},
        {"channel by index", HC::ChannelByIndex, 3, M::PlugPro, nullptr, 127,
         [](RemoteWorld& w) {
             EXPECT_EQ(w.device().selectedChannel(), 3);
             EXPECT_EQ(w.amp->currentChannel(), 3);
         }},
        {"channel by an index past the channels selects channel 0", HC::ChannelByIndex, 9,
         M::PlugPro,
         [](RemoteWorld& w) {
             // The world starts on channel 0, which is also the expected result. Moving to 2 first
             // makes sure that the check needs a real switch.
             w.device().setSelectedChannel(2, true, true, false);
             w.world.clock.runDue();
         },
         127, [](RemoteWorld& w) { EXPECT_EQ(w.amp->currentChannel(), 0); }},
        {"switch a slot on", HC::EffectSlotEnable, handle(ControllerHandleId::delayOn), M::PlugPro,
         [](RemoteWorld& w) {
             // The slot starts in the state opposite to the expected one, so a hotkey that does
             // nothing fails the check.
             w.preset().setSlotEnabled(slotOf(w, ControllerHandleId::delayToggle), false, false);
         },
         127,
         [](RemoteWorld& w) {
             EXPECT_TRUE(w.preset().slotEnabled(slotOf(w, ControllerHandleId::delayToggle)));
             // The slot state would also be right if only the model had changed; a write shows
             // that something was sent to the amplifier.
             EXPECT_FALSE(w.world.written().empty());
         }},
        {"switch a slot off", HC::EffectSlotDisable, handle(ControllerHandleId::delayOff),
         M::PlugPro,
         [](RemoteWorld& w) {
             w.preset().setSlotEnabled(slotOf(w, ControllerHandleId::delayToggle), true, false);
         },
         127,
         [](RemoteWorld& w) {
             EXPECT_FALSE(w.preset().slotEnabled(slotOf(w, ControllerHandleId::delayToggle)));
             EXPECT_FALSE(w.world.written().empty());
         }},
        {"toggle a slot", HC::EffectSlotToggle, handle(ControllerHandleId::reverbToggle),
         M::PlugPro,
         [](RemoteWorld& w) {
             w.preset().setSlotEnabled(slotOf(w, ControllerHandleId::reverbToggle), true, false);
         },
         127,
         [](RemoteWorld& w) {
             EXPECT_FALSE(w.preset().slotEnabled(slotOf(w, ControllerHandleId::reverbToggle)));
             EXPECT_FALSE(w.world.written().empty());
         }},
        {"a parameter takes the knob's position on its range", HC::ParameterSet,
         handle(ControllerHandleId::ampGain), M::PlugPro, nullptr, 64,
         [](RemoteWorld& w) {
             Parameter* gain = parameterOf(w, ControllerHandleId::ampGain);
             // The expected number depends on this range, so it is checked first: 64 / 127 of 0 to
             // 100 is 50.3937.
             ASSERT_EQ(gain->formatter()->min(), 0);
             ASSERT_EQ(gain->formatter()->max(), 100);
             EXPECT_NEAR(gain->value(), 50.3937, 1e-4);
             // The amplifier gets the value on a 7-bit scale, so the expectation goes through the
             // formatter and is not the percentage itself.
             EXPECT_EQ(w.amp->lastControlValue(gain->midiCC()),
                       gain->formatter()->valueToMidi7Bit(gain->value()));
         }},
        {"a single delay tap only records the tap", HC::DelayTapTempo,
         handle(ControllerHandleId::delayTime), M::PlugPro, nullptr, 127,
         [](RemoteWorld& w) { EXPECT_TRUE(w.world.written().empty()); }},
        {"the master volume on a decibel model", HC::MasterVolumeSet, 0, M::PlugPro, nullptr, 127,
         [](RemoteWorld& w) {
             // The top of the knob is 12.0 on this model but 100.0 on the emulated one in the next
             // row: the same input is scaled to the range of the model's master volume.
             EXPECT_DOUBLE_EQ(w.world.control().masterVolume(), 12.0);
             EXPECT_FALSE(w.world.written().empty());
         }},
        {"the master volume on an emulated model", HC::MasterVolumeSet, 0, M::PlugAir, nullptr, 127,
         [](RemoteWorld& w) { EXPECT_DOUBLE_EQ(w.world.control().masterVolume(), 100.0); }},
        {"previous effect from the first goes to the last", HC::EffectDecrement,
         handle(ControllerHandleId::delayPrev), M::PlugPro,
         [](RemoteWorld& w) {
             // With effect 0 selected, the step back has no lower index to go to and must wrap to
             // size - 1.
             w.preset().setSelectedEffectForSlot(slotOf(w, ControllerHandleId::delayToggle), 0,
                                                 false);
         },
         127,
         [](RemoteWorld& w) {
             const int slot = slotOf(w, ControllerHandleId::delayToggle);
             EXPECT_EQ(w.preset().getSelectedEffectForSlot(slot),
                       int(w.preset().getEffectsForSlot(slot).size()) - 1);
             EXPECT_FALSE(w.world.written().empty());
         }},
        {"next effect after the last goes to the first", HC::EffectIncrement,
         handle(ControllerHandleId::delayNext), M::PlugPro,
         [](RemoteWorld& w) {
             // Taking the last index from the slot keeps the row valid whatever number of effects
             // the slot holds.
             const int slot = slotOf(w, ControllerHandleId::delayToggle);
             w.preset().setSelectedEffectForSlot(
                 slot, int(w.preset().getEffectsForSlot(slot).size()) - 1, false);
         },
         127,
         [](RemoteWorld& w) {
             EXPECT_EQ(
                 w.preset().getSelectedEffectForSlot(slotOf(w, ControllerHandleId::delayToggle)),
                 0);
             EXPECT_FALSE(w.world.written().empty());
         }},
        {"drums start", HC::DrumsStartStop, 0, M::PlugPro, nullptr, 127,
         [](RemoteWorld& w) {
             EXPECT_TRUE(w.device().drumsEnabled());
             // One hotkey serves both directions, and the state before the press decides: control
             // 77 gets 1 here and 0 in the next row, where the drums already run.
             EXPECT_EQ(w.amp->lastControlValue(77), 1);
         }},
        {"drums stop", HC::DrumsStartStop, 0, M::PlugPro,
         [](RemoteWorld& w) { w.device().setDrumsEnabled(true); }, 127,
         [](RemoteWorld& w) {
             EXPECT_FALSE(w.device().drumsEnabled());
             EXPECT_EQ(w.amp->lastControlValue(77), 0);
         }},
        {"drum level", HC::DrumsVolume, 0, M::PlugPro, nullptr, 127,
         [](RemoteWorld& w) {
             EXPECT_DOUBLE_EQ(w.device().drumsVolume(), 100.0);
             // The volume goes out as the percentage, 100 and not 127. The looper level row uses
             // the same scale and cuts the fraction: 100 / 127 is 78.74 percent, sent as 78.
             EXPECT_EQ(w.amp->lastControlValue(79), 100);
         }},
        {"tempo -1", HC::DrumsTempoMinus1, 0, M::PlugPro, nullptr, 127,
         [](RemoteWorld& w) {
             // The tempo rows step from the initial 120. The +5 row starts at 298 instead, where
             // 303 is over the limit and becomes 300.
             EXPECT_DOUBLE_EQ(w.device().drumsTempo(), 119.0);
             EXPECT_FALSE(w.world.written().empty());
         }},
        {"tempo +1", HC::DrumsTempoPlus1, 0, M::PlugPro, nullptr, 127,
         [](RemoteWorld& w) { EXPECT_DOUBLE_EQ(w.device().drumsTempo(), 121.0); }},
        {"tempo -5", HC::DrumsTempoMinus5, 0, M::PlugPro, nullptr, 127,
         [](RemoteWorld& w) { EXPECT_DOUBLE_EQ(w.device().drumsTempo(), 115.0); }},
        {"tempo +5 is clamped by the model", HC::DrumsTempoPlus5, 0, M::PlugPro,
         [](RemoteWorld& w) { w.device().setDrumsTempo(298, false); }, 127,
         [](RemoteWorld& w) { EXPECT_DOUBLE_EQ(w.device().drumsTempo(), 300.0); }},
        {"a single drum tap changes nothing", HC::DrumsTempoTap, 0, M::PlugPro, nullptr, 127,
         [](RemoteWorld& w) {
             // One tap gives no interval to measure, so the tempo stays at its initial 120 and
             // nothing is sent.
             EXPECT_DOUBLE_EQ(w.device().drumsTempo(), 120.0);
             EXPECT_TRUE(w.world.written().empty());
         }},
        {"previous style from the first goes to the last", HC::DrumsPreviousStyle, 0, M::PlugPro,
         nullptr, 127,
         [](RemoteWorld& w) {
             // Style 0 is selected at the start, so one step back wraps to count - 1, and control
             // 78 carries that same index.
             EXPECT_EQ(w.device().selectedDrumStyle(), w.device().getDrumStylesCount() - 1);
             EXPECT_EQ(w.amp->lastControlValue(78), w.device().getDrumStylesCount() - 1);
         }},
        {"next style after the last goes to the first", HC::DrumsNextStyle, 0, M::PlugPro,
         [](RemoteWorld& w) { w.device().setDrumsStyle(w.device().getDrumStylesCount() - 1); }, 127,
         [](RemoteWorld& w) {
             EXPECT_EQ(w.device().selectedDrumStyle(), 0);
             EXPECT_EQ(w.amp->lastControlValue(78), 0);
         }},
        {"looper record", HC::LooperRecord, 0, M::Space, nullptr, 127,
         [](RemoteWorld& w) { EXPECT_EQ(w.amp->lastControlValue(81), 1); }},
        {"looper stop", HC::LooperStop, 0, M::Space, nullptr, 127,
         [](RemoteWorld& w) { EXPECT_EQ(w.amp->lastControlValue(81), 2); }},
        {"looper clear", HC::LooperClear, 0, M::M8BTMk2, nullptr, 127,
         [](RemoteWorld& w) { EXPECT_EQ(w.amp->lastControlValue(81), 4); }},
        {"looper undo/redo", HC::LooperUndoRedo, 0, M::Space, nullptr, 127,
         [](RemoteWorld& w) { EXPECT_EQ(w.amp->lastControlValue(81), 8); }},
        {"looper level truncates the percentage", HC::LooperLevel, 0, M::Space, nullptr, 100,
         [](RemoteWorld& w) { EXPECT_EQ(w.amp->lastControlValue(80), 78); }},
        {"previous preset across categories", HC::PreviousPresetGlobal, 0, M::PlugPro,
         [](RemoteWorld& w) {
             // Both presets are stored but neither is loaded, and the step back is expected to end
             // at the last one, in category B.
             storePreset(w.device(), "first", "A");
             storePreset(w.device(), "last", "B");
         },
         127,
         [](RemoteWorld& w) { EXPECT_EQ(w.world.control().presetName(), QStringLiteral("last")); }},
        {"next preset across categories skips other models' presets", HC::NextPresetGlobal, 0,
         M::PlugPro,
         [](RemoteWorld& w) {
             // The foreign preset lies in the earlier category, so a step that did not compare
             // models would stop at "air".
             storePreset(w.world.model(M::PlugAir), "air", "A");
             storePreset(w.device(), "pro", "B");
         },
         127,
         [](RemoteWorld& w) {
             EXPECT_EQ(w.world.control().presetName(), QStringLiteral("pro"));
             EXPECT_FALSE(w.world.written().empty()) << "the preset is sent";
         }},
        {"previous preset in the category wraps inside it", HC::PreviousPresetCategory, 0,
         M::PlugPro,
         [](RemoteWorld& w) {
             // With a1 loaded, a step back through the whole library would wrap to b1. Staying
             // inside category A gives a2.
             const QString a = storePreset(w.device(), "a1", "A");
             storePreset(w.device(), "a2", "A");
             storePreset(w.device(), "b1", "B");
             // Storing a preset does not select it; the category step needs a loaded preset to
             // start from, and runDue() finishes the loading before the hotkey is sent.
             w.device().presetFromJson(PresetsStorage::instance().findPresetByUuid(a)->map());
             w.world.clock.runDue();
         },
         127,
         [](RemoteWorld& w) { EXPECT_EQ(w.world.control().presetName(), QStringLiteral("a2")); }},
        {"next preset in the category", HC::NextPresetCategory, 0, M::PlugPro,
         [](RemoteWorld& w) {
             // Again nothing is loaded, and the step forward is expected to begin with the first
             // preset, a1.
             storePreset(w.device(), "a1", "A");
             storePreset(w.device(), "a2", "A");
         },
         127,
         [](RemoteWorld& w) { EXPECT_EQ(w.world.control().presetName(), QStringLiteral("a1")); }},
    };
    return rows;
}

// Every action, pressed on the foot controller and (for buttons) typed on the keyboard,
// reaches the amplifier as the action says.
TEST(HotkeyActions, EachActionChangesTheAmplifierFromTheFootControllerAndTheKeyboard) {
    for (const ActionRow& row : actionRows()) {
        const bool slider = HotkeyLabel::sliderMode(row.control);
        for (bool keyboard : {false, true}) {
            // Slider actions take their amount from the value of the message, which a key does not
            // have.
            if (keyboard && slider) continue;
            SCOPED_TRACE(std::string(row.name) + (keyboard ? " (keyboard)" : " (foot controller)"));
            // A new world for each run keeps what an action leaves behind, such as running drums,
            // out of the next one.
            RemoteWorld w(row.model);
            if (row.setup) row.setup(w);
            // The order matters: work queued by the setup writes first and is then cleared.
            // Cleared the other way round, late writes would look like the action's own and break
            // rows that expect none.
            w.world.clock.runDue();
            w.world.clearWritten();
            if (keyboard) {
                w.keyboard().assignHotkey(row.control, row.index, kKeyA, "A", false);
                w.key(kKeyA);
            } else {
                w.foot()->assignHotkey(row.control, row.index, slider ? kKnob : kButton, "CC",
                                       false);
                w.cc(20, row.value);
            }
            // An ASSERT inside a check returns from that lambda only, so the remaining rows still
            // run.
            row.check(w);
        }
    }
}

TEST(HotkeyActions, AButtonFiresOnItsValueOnly) {
    RemoteWorld w;
    w.foot()->assignHotkey(HC::NextChannel, 0, kButton, "CC 14 7f", false);
    // Value 0 has the code 0xB01400, not the bound 0xB0147F, so the release leaves the channel
    // alone.
    w.cc(20, 0);
    EXPECT_EQ(w.amp->currentChannel(), 0);
    w.cc(20, 127);
    EXPECT_EQ(w.amp->currentChannel(), 1);
    // A hotkey of the keyboard does not answer the foot controller, nor the other way.
    w.keyboard().assignHotkey(HC::NextChannel, 0, kButton, "x", false);
    // The foot controller's own hotkey has to go first. It would otherwise move the channel from 1
    // to 2, and the test could not tell which of the two had answered.
    w.foot()->removeHotkeyByFunction(HC::NextChannel, 0);
    w.cc(20, 127);
    EXPECT_EQ(w.amp->currentChannel(), 1);
}

TEST(HotkeyActions, ValueHotkeysScaleTheirValue) {
    // A value is limited to 0 to 127, turned into a percentage and then inverted. In that order
    // 300 becomes 127, then 100 percent, then 0 when inverted; inverting first would leave the
    // range. A missing value counts as 0 percent, so inverting it gives 100.
    const struct {
        const char* name;
        std::optional<int> value;
        bool invert;
        double percent;
    } rows[] = {
        {"top", 127, false, 100.0},
        {"bottom", 0, false, 0.0},
        {"inverted top", 127, true, 0.0},
        {"inverted bottom", 0, true, 100.0},
        {"no value", std::nullopt, false, 0.0},
        {"no value inverted", std::nullopt, true, 100.0},
        {"above the range is clamped first", 300, false, 100.0},
        {"above the range inverted", 300, true, 0.0},
        {"below the range", -5, false, 0.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The hotkey is built on its own and asked directly, so no parameter range or device takes
        // part in the result.
        ControllerHotkey h(HC::DrumsVolume, 0, 0, kKnob, "x", row.invert, nullptr);
        EXPECT_DOUBLE_EQ(h.percentOf(row.value), row.percent);
    }
}

TEST(HotkeyActions, InvertTurnsTheTopOfAKnobIntoTheBottomOfTheParameter) {
    RemoteWorld w;
    w.foot()->assignHotkey(HC::ParameterSet, handle(ControllerHandleId::ampGain), kKnob, "CC",
                           true);
    w.cc(20, 127);
    EXPECT_DOUBLE_EQ(parameterOf(w, ControllerHandleId::ampGain)->value(), 0.0);
    // A program change has no value: an inverted value hotkey takes it as the top.
    w.foot()->assignHotkey(HC::ParameterSet, handle(ControllerHandleId::ampGain), 0xC00500, "PC",
                           true);
    // The parameter is still at 0.0 from the knob above, so 100.0 can only come from this message.
    w.send(midi({0xC0, 0x05}));
    EXPECT_DOUBLE_EQ(parameterOf(w, ControllerHandleId::ampGain)->value(), 100.0);
}

TEST(HotkeyActions, AParameterHotkeyFollowsTheEffectSelectedInItsSlot) {
    RemoteWorld w;
    const int delaySlot = slotOf(w, ControllerHandleId::delayToggle);
    w.foot()->assignHotkey(HC::ParameterSet, handle(ControllerHandleId::delayLevel), kKnob, "CC",
                           false);
    const int count = int(w.preset().getEffectsForSlot(delaySlot).size());
    // The loop below selects effects 0 and 1, so the slot needs at least two.
    ASSERT_GE(count, 2);
    // Going back to effect 0 shows that the hotkey finds its parameter anew for each message and
    // does not hold on to an earlier one.
    for (int effect : {0, 1, 0}) {
        w.preset().setSelectedEffectForSlot(delaySlot, effect, false);
        w.cc(20, 127);
        // Looked up after the effect is selected, because the pointer from the previous pass
        // belongs to another effect.
        Parameter* level = parameterOf(w, ControllerHandleId::delayLevel);
        ASSERT_NE(level, nullptr);
        EXPECT_DOUBLE_EQ(level->value(), level->formatter()->max()) << effect;
        w.cc(20, 0);
        EXPECT_DOUBLE_EQ(level->value(), level->formatter()->min()) << effect;
    }
    // On another channel the hotkey sets that channel's parameter.
    w.device().setSelectedChannel(3, true, true, false);
    w.cc(20, 127);
    // preset() follows the selected channel, so both lookups now read channel 3.
    EXPECT_EQ(parameterOf(w, ControllerHandleId::delayLevel)->value(),
              parameterOf(w, ControllerHandleId::delayLevel)->formatter()->max());
}

TEST(HotkeyActions, ATargetTheModelDoesNotHaveDoesNothing) {
    RemoteWorld w(M::M8BT);
    w.foot()->assignHotkey(HC::EffectSlotEnable, handle(ControllerHandleId::eqOn), kButton, "x",
                           false);
    // The id 200 is meant to match no parameter of this model, so the search for a target comes
    // back empty.
    w.foot()->assignHotkey(HC::ParameterSet, 200, kKnob, "x", false);
    w.cc(20, 127);
    // The 127 before matched both hotkeys; 126 differs from kButton and reaches the knob hotkey
    // alone.
    w.cc(20, 126);
    EXPECT_TRUE(w.world.written().empty());
}

TEST(HotkeyActions, TapsSetTheTempoWhenTheyComeCloseEnough) {
    RemoteWorld w;
    // A start at 90 keeps the expected 120 from being the tempo that was there anyway.
    w.device().setDrumsTempo(90, false);
    w.foot()->assignHotkey(HC::DrumsTempoTap, 0, kButton, "x", false);
    w.cc(20, 127);
    // 500 ms between two taps are 60000 / 500 = 120 beats per minute.
    w.world.clock.advance(500);
    w.cc(20, 127);
    EXPECT_DOUBLE_EQ(w.device().drumsTempo(), 120.0);

    // One millisecond over the limit: this tap opens a new series. Counted as an interval, it
    // would have given about 33 beats per minute.
    w.world.clock.advance(1801);
    w.cc(20, 127);
    EXPECT_DOUBLE_EQ(w.device().drumsTempo(), 120.0) << "a pause over 1800 ms starts again";
    // The second tap of the new series gives 60000 / 1000 = 60. The 500 ms from before the pause
    // must have no part in it, or the tempo would come out higher.
    w.world.clock.advance(1000);
    w.cc(20, 127);
    EXPECT_DOUBLE_EQ(w.device().drumsTempo(), 60.0);
}

TEST(HotkeyActions, DelayTapsSetTheDelayTime) {
    RemoteWorld w;
    w.foot()->assignHotkey(HC::DelayTapTempo, handle(ControllerHandleId::delayTime), kButton, "x",
                           false);
    Parameter* time = parameterOf(w, ControllerHandleId::delayTime);
    ASSERT_NE(time, nullptr);
    // asTempo() is used below without a check of its own, so the kind of formatter is settled
    // here.
    ASSERT_TRUE(time->formatter()->isTempo());
    w.cc(20, 127);
    w.world.clock.advance(500);
    w.cc(20, 127);
    // timeToPercentage takes seconds, so the 500 ms between the taps go in as 0.5 and come back on
    // the parameter's own scale.
    EXPECT_DOUBLE_EQ(time->value(), time->formatter()->asTempo()->timeToPercentage(0.5));
    EXPECT_EQ(w.amp->lastControlValue(time->midiCC()), time->midiValue());
}

TEST(HotkeyActions, DrumStartStopNeedsAnAmplifierWhileTempoDoesNot) {
    // Start::inRange gives a world with no connected amplifier, so the input has to come from the
    // keyboard in this test.
    RemoteWorld w(M::PlugPro, RemoteWorld::Start::inRange);
    w.keyboard().assignHotkey(HC::DrumsStartStop, 0, kKeyA, "A", false);
    w.keyboard().assignHotkey(HC::DrumsTempoPlus5, 0, kKeyA + 1, "B", false);
    w.key(kKeyA);
    EXPECT_FALSE(w.device().drumsEnabled());
    w.key(kKeyA + 1);
    // The tempo is held in the model and can change by itself: 120 + 5 = 125.
    EXPECT_DOUBLE_EQ(w.device().drumsTempo(), 125.0);
}

TEST(HotkeyActions, LooperHotkeysNeedALooperAndAnAmplifier) {
    {
        // The braces end this world before the next one is built.
        RemoteWorld w(M::PlugPro);
        w.foot()->assignHotkey(HC::LooperRecord, 0, kButton, "x", false);
        w.cc(20, 127);
        EXPECT_TRUE(w.world.written().empty()) << "no looper on this model";
    }
    {
        RemoteWorld w(M::Space, RemoteWorld::Start::inRange);
        w.keyboard().assignHotkey(HC::LooperRecord, 0, kKeyA, "A", false);
        w.key(kKeyA);
        EXPECT_TRUE(w.world.written().empty()) << "nothing happens without an amplifier";
    }
}

TEST(HotkeyActions, LooperRecordStopsARunningTempoTrainerFirst) {
    RemoteWorld w(M::Space);
    TempoTrainer::instance().setEnable(true);
    w.world.clock.runDue();
    // Without running drums the later check that they have stopped would prove nothing.
    ASSERT_TRUE(w.device().drumsEnabled());
    w.foot()->assignHotkey(HC::LooperRecord, 0, kButton, "x", false);
    w.cc(20, 127);
    EXPECT_FALSE(TempoTrainer::instance().enable());
    EXPECT_FALSE(w.device().drumsEnabled()) << "stopping the trainer stops the drums";
    // Recording must still go ahead after the trainer has stopped, with the same value 1 that a
    // plain looper record sends.
    EXPECT_EQ(w.amp->lastControlValue(81), 1);
}

TEST(HotkeyActions, JamTrackHotkeysDriveThePlayer) {
    const struct {
        HC control;
        const char* call;
    } rows[] = {
        {HC::JamTracksPlayPause, "playPause"}, {HC::JamTracksPreviousTrack, "previous"},
        {HC::JamTracksNextTrack, "next"},      {HC::JamTracksRewind, "setPosition -2000"},
        {HC::JamTracksFF, "setPosition 8000"}, {HC::JamTracksABRepeat, "toggleABRepeat"},
    };
    RemoteWorld w;
    RecordingPlayer player;
    // The seek rows count from here: rewind asks for 3000 - 5000 = -2000 and forward for 3000 +
    // 5000 = 8000. The hotkey passes the negative position on as it is, and the recording player
    // stays at 3000 between rows.
    player.positionMs = 3000;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.call);
        player.calls.clear();
        w.foot()->assignHotkey(row.control, 0, kButton, "x", false);
        w.cc(20, 127);
        // The next row uses the same button, so this hotkey is taken away to leave one action for
        // each press.
        w.foot()->removeHotkeyByFunction(row.control, 0);
        EXPECT_EQ(player.calls, QStringList{QString::fromLatin1(row.call)});
        EXPECT_TRUE(w.world.written().empty());
    }
}

TEST(HotkeyActions, PresetStepsFindNothingToLoad) {
    const struct {
        const char* name;
        std::function<void(RemoteWorld&)> library;
        HC control;
    } rows[] = {
        {"an empty library", [](RemoteWorld&) {}, HC::NextPresetGlobal},
        {"only other models' presets",
         [](RemoteWorld& w) {
             storePreset(w.world.model(M::PlugAir), "a", "A");
             storePreset(w.world.model(M::Lite), "b", "B");
         },
         HC::NextPresetGlobal},
        {"the loaded preset alone in its category",
         [](RemoteWorld& w) {
             // Only this preset is in category A, so the step back meets nothing but the one
             // already loaded and must not send it again.
             const QString uuid = storePreset(w.device(), "only", "A");
             storePreset(w.device(), "other", "B");
             w.device().presetFromJson(PresetsStorage::instance().findPresetByUuid(uuid)->map());
         },
         HC::PreviousPresetCategory},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RemoteWorld w;
        row.library(w);
        // Read after the library is prepared, because the last row loads a preset there and
        // changes the uuid.
        const QString before = w.world.control().presetUuid();
        w.world.clock.runDue();
        w.world.clearWritten();
        w.foot()->assignHotkey(row.control, 0, kButton, "x", false);
        w.cc(20, 127);
        EXPECT_EQ(w.world.control().presetUuid(), before);
        EXPECT_TRUE(w.world.written().empty());
    }
}

TEST(HotkeyActions, TheTunerHotkeyIsOnlyBroadcast) {
    RemoteWorld w;
    // The spy has to be connected before the presses, since it records only signals sent after
    // that.
    QSignalSpy spy(&MidiControllerManager::controllerStream(), &HotkeyStream::hotkey);
    w.foot()->assignHotkey(HC::ToggleTuner, 0, kButton, "x", false);
    w.keyboard().assignHotkey(HC::ToggleTuner, 0, kKeyA, "A", false);
    w.cc(20, 127);
    w.key(kKeyA);
    // One broadcast is expected from each input. The assert also guards spy.at(0) below, which
    // needs an entry.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).value<HotkeyControl>(), HC::ToggleTuner);
    EXPECT_TRUE(w.world.written().empty());
}

TEST(HotkeyActions, AChannelStepWithNoActiveChannelDoesNothing) {
    RemoteWorld w;
    NuxDeviceConfiguration& config = w.device().config();
    // With every flag cleared there is no channel to stop at. The step has to give up after one
    // round; a search that ended only on an active channel would never return.
    std::fill(config.activeChannels.begin(), config.activeChannels.end(), false);
    w.foot()->assignHotkey(HC::NextChannel, 0, kButton, "x", false);
    w.cc(20, 127);
    EXPECT_EQ(w.device().selectedChannel(), 0);
    EXPECT_TRUE(w.world.written().empty());
}

TEST(HotkeyActions, AStepFromTheOnlyActiveChannelComesBackToIt) {
    RemoteWorld w;
    w.device().setSelectedChannel(2, true, true, false);
    NuxDeviceConfiguration& config = w.device().config();
    std::fill(config.activeChannels.begin(), config.activeChannels.end(), false);
    // Channel 2 is set again after the fill. The step back passes the inactive channels below it,
    // wraps, and meets 2 as the first active one.
    config.activeChannels[2] = true;
    w.foot()->assignHotkey(HC::PreviousChannel, 0, kButton, "x", false);
    w.cc(20, 127);
    EXPECT_EQ(w.device().selectedChannel(), 2);
}

}  // namespace

// A channel switch shows the channel as the amplifier has it, dropping the edits it was
// never told to store. However the switch comes (a hotkey, or the amplifier's own
// footswitch), the history of the dropped edits goes with them: Redo would bring back an
// edit the amplifier no longer has. A channel whose edits were all undone drops nothing
// and keeps its Redo.
TEST(HotkeyActions, AChannelSwitchThatDropsEditsTakesTheirHistory) {
    constexpr quint32 kKeyB = 0x00070005;
    const struct {
        const char* name;
        // Both routes are called with channel 0 or 1 only; the hotkey route has a key for each and
        // takes any channel but 0 as 1.
        std::function<void(RemoteWorld&, int)> select;
    } routes[] = {
        {"hotkey", [](RemoteWorld& w, int channel) { w.key(channel == 0 ? kKeyA : kKeyB); }},
        {"the amplifier's footswitch",
         [](RemoteWorld& w, int channel) {
             // The switch begins on the amplifier's side, so the clock moves on to let the news
             // reach the model before the caller checks it.
             w.amp->changeChannel(channel);
             w.world.clock.advance(100);
         }},
    };
    for (const M model : {M::PlugPro, M::PlugAir}) {
        for (const auto& route : routes) {
            for (const bool undoneFirst : {false, true}) {
                SCOPED_TRACE(std::string(route.name) +
                             (model == M::PlugPro ? ", Rodu Vod" : ", Plug/Air") +
                             (undoneFirst ? ", every edit undone" : ", edits kept"));
                RemoteWorld w(model);
                // As a real amplifier: a switch drops the edits it was never told to store.
                w.amp->setDropsUnstoredEdits(true);
                w.keyboard().assignHotkey(HC::ChannelByIndex, 0, kKeyA, "A", false);
                w.keyboard().assignHotkey(HC::ChannelByIndex, 1, kKeyB, "B", false);
                ASSERT_EQ(w.device().selectedChannel(), 0);
                // Bound once to the preset of channel 0. After the switch w.preset() is another
                // channel's preset, while this reference and p still lead to the edited one.
                Preset& channel0 = w.preset();
                Parameter* p =
                    channel0.selectedEffect(w.device().amplifierSlotIndex())->parameters().front();
                const double stored = p->value();
                ChangeStack& history = channel0.changes();
                // Both edits lie on the other side of 50 from the stored value, so neither can
                // equal it: a stored 70 gives 10 and 20, a stored 30 gives 90 and 80.
                for (const double value : {stored > 50 ? 10.0 : 90.0, stored > 50 ? 20.0 : 80.0}) {
                    // Captured by value for each pass, so an undo step keeps the value from before
                    // its own edit and not a later one.
                    const double old = p->value();
                    history.add({[&channel0, p, value] { channel0.setParameterValue(p, value); },
                                 [&channel0, p, old] { channel0.setParameterValue(p, old); }});
                }
                // One undo leaves one edit in force and one to redo, so both sides of the history
                // have something to lose. The second undo leaves no edit in force and two to redo.
                history.undo();
                if (undoneFirst) history.undo();

                route.select(w, 1);
                ASSERT_EQ(w.device().selectedChannel(), 1);
                // Coming back to channel 0 makes its values visible again, as the amplifier now
                // has them.
                route.select(w, 0);
                ASSERT_EQ(w.device().selectedChannel(), 0);
                EXPECT_DOUBLE_EQ(p->value(), stored) << "the amplifier's own value is back";
                EXPECT_EQ(history.historySize(), 0u);
                // With an edit in force the redo entry goes along with it, from 1 to 0. With every
                // edit undone the amplifier had nothing to drop, so both redo entries stay.
                EXPECT_EQ(history.redoSize(), undoneFirst ? 2u : 0u);
            }
        }
    }
}
