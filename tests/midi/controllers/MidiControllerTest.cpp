/*
 * Checks how a controller finds a hotkey for an incoming code and how its hotkey list survives a
 * trip through JSON. The matching tests share a fixture that is built anew for each test, so one
 * test may add, replace or remove hotkeys without touching the next. The storage tests start from
 * an empty controller and compare what toJson writes and what fromJson accepts. The last test
 * checks the clean-up of USB device names.
 */
#include <gtest/gtest.h>

#include "midi/controllers/MidiController.h"
#include "utilities/DebugPrint.h"

namespace {

using HC = HotkeyControl;

// One lookup and its outcome; an empty found means that the lookup must return null.
struct MatchRow {
    const char* name;
    qint64 input;
    bool anyControl;
    std::optional<HC> found;
};

// A keyboard with a button on CC 20 = 127, a volume knob on CC 7 and a tap on a note.
class HotkeyMatching : public ::testing::Test {
protected:
    // The order of these calls is the order of the list, and later tests rely on NextChannel being
    // first. Codes pack status, number and value into one byte each: 0xB0147F is status 0xB0,
    // control 0x14 (20), value 0x7F (127).
    HotkeyMatching() : controller(nullptr) {
        controller.assignHotkey(HC::NextChannel, 0, 0xB0147F, "CC 14 7f", false);
        controller.assignHotkey(HC::MasterVolumeSet, 0, 0xB00700, "CC 07 00", false);
        controller.assignHotkey(HC::DrumsTempoTap, 0, 0x903C00, "NO 3c", false);
    }
    HidController controller;
};

TEST_F(HotkeyMatching, ButtonsAnswerTheirExactCodeAndValueHotkeysEveryPosition) {
    // The knob is found at 0xB00740 because its value byte is ignored: cleared, it gives the
    // stored 0xB00700. The channel sits in the status byte, which still counts, so 0xB10740 finds
    // nothing. With anyControl the button's value is ignored too, and 0xB01400 meets 0xB0147F.
    const MatchRow rows[] = {
        {"the button's own code", 0xB0147F, false, HC::NextChannel},
        {"the button's control at another value", 0xB01400, false, std::nullopt},
        {"the button's control at another value, any control", 0xB01400, true, HC::NextChannel},
        {"the knob at any value", 0xB00740, false, HC::MasterVolumeSet},
        {"the knob at its stored position", 0xB00700, false, HC::MasterVolumeSet},
        {"the knob on another channel", 0xB10740, false, std::nullopt},
        {"the note", 0x903C00, false, HC::DrumsTempoTap},
        {"another note", 0x903D00, false, std::nullopt},
    };
    for (const MatchRow& row : rows) {
        SCOPED_TRACE(row.name);
        ControllerHotkey* hotkey = controller.getHotkeyByCode(row.input, row.anyControl);
        // Stops the test on a mismatch, so a hotkey found below implies that row.found holds a
        // value to dereference.
        ASSERT_EQ(hotkey != nullptr, row.found.has_value());
        if (hotkey) EXPECT_EQ(hotkey->control, *row.found);
    }
}

TEST_F(HotkeyMatching, OfTwoHotkeysOnOneCodeTheLaterInTheListIsFound) {
    controller.assignHotkey(HC::PreviousChannel, 0, 0xB0147F, "CC 14 7f", false);
    EXPECT_EQ(controller.getHotkeyByCode(0xB0147F, false)->control, HC::PreviousChannel);
    // Removing the later hotkey uncovers the earlier one: assigning a code already in use does not
    // evict its first owner.
    controller.removeHotkeyByFunction(HC::PreviousChannel, 0);
    EXPECT_EQ(controller.getHotkeyByCode(0xB0147F, false)->control, HC::NextChannel);
}

TEST_F(HotkeyMatching, AMaskedMatchTakesTheFirstStoredCode) {
    // Two buttons on one control change: with any control the code stored first wins.
    controller.assignHotkey(HC::DrumsStartStop, 0, 0xB01400, "CC 14 00", false);
    // 0xB01401 equals neither stored code, but without the value byte it fits both. The first one
    // wins here, the reverse of the exact lookup above.
    EXPECT_EQ(controller.getHotkeyByCode(0xB01401, true)->control, HC::NextChannel);
}

TEST_F(HotkeyMatching, AssigningAgainReplacesTheAssignmentInPlace) {
    controller.assignHotkey(HC::NextChannel, 0, 0x00070004, "A", true);
    ASSERT_EQ(controller.hotkeys().size(), 3u);
    const ControllerHotkey* next = controller.getHotkeyByFunction(HC::NextChannel, 0);
    // The same function and index reuse their slot, so the list stays at three and the entry keeps
    // its place at the front.
    EXPECT_EQ(next, controller.hotkeys().front().get());
    EXPECT_EQ(next->code, 0x00070004);
    EXPECT_EQ(next->name, QStringLiteral("A"));
    EXPECT_TRUE(next->invert);
    EXPECT_EQ(controller.getHotkeyByCode(0xB0147F, false), nullptr);
}

TEST_F(HotkeyMatching, TargetsAreKeptApartByIndex) {
    controller.assignHotkey(HC::ChannelByIndex, 2, 0x00070005, "B", false);
    controller.assignHotkey(HC::ChannelByIndex, 3, 0x00070006, "C", false);
    EXPECT_EQ(controller.getHotkeyByFunction(HC::ChannelByIndex, 2)->name, QStringLiteral("B"));
    EXPECT_EQ(controller.getHotkeyByFunction(HC::ChannelByIndex, 3)->name, QStringLiteral("C"));
    EXPECT_EQ(controller.getHotkeyByFunction(HC::ChannelByIndex, 4), nullptr);
    // Removing an index that was never assigned is harmless: the fixture's three hotkeys and the
    // two added here remain.
    controller.removeHotkeyByFunction(HC::ChannelByIndex, 4);
    EXPECT_EQ(controller.hotkeys().size(), 5u);
}

TEST(HotkeyAssignment, AParameterHotkeyIsStoredMasked) {
    HidController controller(nullptr);
    controller.assignHotkey(HC::ParameterSet, 72, 0xB01455, "CC 14 55", false);
    // The value byte 0x55 is only where the knob stood when it was assigned, so it is cleared
    // before storing.
    EXPECT_EQ(controller.hotkeys().front()->code, 0xB01400);
}

// ---- the stored form ----------------------------------------------------------------------

TEST(ControllerEntry, KeysAreWrittenInTheirOrder) {
    HidController controller(nullptr);
    controller.assignHotkey(HC::EffectSlotToggle, 43, 0xB0147F, "CC 14 7f", false);
    controller.assignHotkey(HC::ParameterSet, 72, 0xB00700, "CC 07 00", true);
    // Comparing the dumped text, not parsed JSON, pins the key order as well. Codes are written in
    // decimal: 0xB0147F is 11539583, its value byte kept because a toggle is not masked.
    EXPECT_EQ(
        json_util::dump(controller.toJson()),
        R"({"name":"HID Input","id":"__hid__","hotkeys":[)"
        R"({"name":"CC 14 7f","control":"HotkeyControl.EffectSlotToggle","code":11539583,"index":43,"subIndex":0,"invert":false},)"
        R"({"name":"CC 07 00","control":"HotkeyControl.ParameterSet","code":11536128,"index":72,"subIndex":0,"invert":true}]})");
}

TEST(ControllerEntry, EveryActionNameReadsBack) {
    // Walks the enum by number, so its values must run from 0 without gaps up to
    // kHotkeyControlCount.
    for (int i = 0; i < kHotkeyControlCount; ++i) {
        const auto control = HotkeyControl(i);
        EXPECT_EQ(HotkeyLabel::fromStoredName(HotkeyLabel::storedName(control)), control);
    }
    EXPECT_EQ(HotkeyLabel::storedName(HC::JamTracksFF),
              QStringLiteral("HotkeyControl.JamTracksFF"));
    // A bare name without the prefix is refused, and so is the prefix with nothing after it.
    EXPECT_FALSE(HotkeyLabel::fromStoredName(QStringLiteral("NextChannel")));
    EXPECT_FALSE(HotkeyLabel::fromStoredName(QStringLiteral("HotkeyControl.")));
}

TEST(ControllerEntry, UnreadableHotkeysArePrintedSkippedAndWrittenBack) {
    DebugConsole::setEchoToStderr(false);
    // The console is shared by the whole process; emptying it ensures that the message found below
    // comes from this load.
    DebugConsole::instance().clear();
    // A and D can be read, although one lacks invert and the other has null. B names an unknown
    // control and C has text for its code, so neither becomes a hotkey.
    const Json entry = Json::parse(R"({"name":"HID Input","hotkeys":[
        {"name":"A","control":"HotkeyControl.NextChannel","code":458756,"index":0,"subIndex":0},
        {"name":"B","control":"HotkeyControl.LaunchRocket","code":458757,"index":0,"subIndex":0,"invert":false},
        {"name":"C","control":"HotkeyControl.PreviousChannel","code":"x","index":0},
        {"name":"D","control":"HotkeyControl.ChannelByIndex","code":458759,"index":2,"subIndex":0,"invert":null}
    ]})");
    HidController controller(nullptr);
    controller.fromJson(entry, nullptr);

    ASSERT_EQ(controller.hotkeys().size(), 2u);
    EXPECT_EQ(controller.hotkeys()[0]->control, HC::NextChannel);
    EXPECT_FALSE(controller.hotkeys()[0]->invert) << "a missing invert reads as false";
    EXPECT_EQ(controller.hotkeys()[1]->index, 2);
    EXPECT_FALSE(controller.hotkeys()[1]->invert) << "a null invert reads as false";
    EXPECT_TRUE(DebugConsole::instance().text().contains(
        QStringLiteral("Error: Unknown HotkeyControl type: HotkeyControl.LaunchRocket")));

    // Written back where they stood, not after the others.
    const Json written = controller.toJson()["hotkeys"];
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[1], entry["hotkeys"][1]);
    // C has no subIndex or invert, so equality also shows that no defaults are filled in when it
    // is written back.
    EXPECT_EQ(written[2], entry["hotkeys"][2]);
}

TEST(ControllerEntry, AnEntryWithoutHotkeysChangesNothing) {
    HidController controller(nullptr);
    // One hotkey beforehand makes a wrongly cleared list visible.
    controller.assignHotkey(HC::NextChannel, 0, 1, "x", false);
    controller.fromJson(Json::parse(R"({"name":"HID Input"})"), nullptr);
    controller.fromJson(Json::parse(R"({"name":"HID Input","hotkeys":7})"), nullptr);
    EXPECT_EQ(controller.hotkeys().size(), 1u);
    // An empty array is still a list, unlike a missing key or a number, so it replaces what was
    // there.
    controller.fromJson(Json::parse(R"({"name":"HID Input","hotkeys":[]})"), nullptr);
    EXPECT_TRUE(controller.hotkeys().empty());
}

TEST(UsbMidiControllerName, InstanceNumbersAreDropped) {
    // Each # goes with the digits after it, wherever it stands. The spaces around #12 both stay,
    // hence the double space, and the 2 of Mk2 is kept because no # precedes it.
    EXPECT_EQ(UsbMidiController::cleanName(QStringLiteral("Pedal #12 Mk2#3")),
              QStringLiteral("Pedal  Mk2"));
}

}  // namespace
