/*
 * Checks how the controller manager reads midicontrollers.json and what a save writes back, down
 * to the byte. A typical test plants a file in a world whose manager does not exist yet, creates
 * the manager with the first w.manager() call, which reads the file, then changes a hotkey, saves
 * and compares the text. That order matters: a file planted after the first w.manager() call would
 * come too late. The thread through the tests is that whatever the program cannot use must survive
 * a save, either inside the file or as a copy set aside.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "midi/controllers/RemoteWorld.h"
#include "platform/FileRewriter.h"
#include "support/DataFiles.h"

namespace {

using namespace remote_test;
using HC = HotkeyControl;
using Start = RemoteWorld::Start;

// The file is closed, and so flushed, when f goes out of scope, before the manager gets to read
// it. A failed ASSERT leaves just this helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives empty bytes when the file cannot be opened, so a missing file and an empty one look alike
// to the caller.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file's text after the manager's pending write.
QByteArray written(RemoteWorld& w) {
    // A save is carried out by FileRewriter in its own time; reading before it is idle could
    // return the old text.
    EXPECT_TRUE(FileRewriter::waitAllIdle());
    return readFile(w.world.data.file(QStringLiteral("midicontrollers.json")));
}

// Copies of a damaged file sit beside it under its name plus ".unreadable-" and a suffix that
// differs, hence the wildcard.
QStringList asideCopies(RemoteWorld& w) {
    return QDir(w.world.data.path())
        .entryList({QStringLiteral("midicontrollers.json.unreadable-*")}, QDir::Files);
}

// A keyboard entry and one for a pedal that the world never offers. Codes are stored in decimal:
// 458756 is 0x70004, and 11536128 is 0xB00700, the bytes B0 07 00 in a row.
const QByteArray kPrepared =
    R"([{"name":"HID Input","id":"__hid__","hotkeys":[)"
    R"({"name":"A","control":"HotkeyControl.NextChannel","code":458756,"index":0,"subIndex":0,"invert":false}]},)"
    R"({"name":"Stage Pedal","id":"aa:bb","hotkeys":[)"
    R"({"name":"CC 07 00","control":"HotkeyControl.ParameterSet","code":11536128,"index":72,"subIndex":0,"invert":true}]}])";

TEST(ControllerFile, TheKeyboardHasItsHotkeysFromTheStartBeforeAnyScan) {
    RemoteWorld w(RemoteWorld::PlugPro, Start::beforeManager);
    writeFile(w.world.data.file(QStringLiteral("midicontrollers.json")), kPrepared);
    w.manager();
    ASSERT_EQ(w.keyboard().hotkeys().size(), 1u);
    EXPECT_EQ(w.keyboard().hotkeys()[0]->control, HC::NextChannel);
    EXPECT_EQ(w.keyboard().hotkeys()[0]->code, 458756);
    EXPECT_EQ(w.keyboard().hotkeys()[0]->name, QStringLiteral("A"));
}

// The saved order is the point here: listed controllers come first, the keyboard before FootCtrl,
// and the entry of the pedal that is not there follows unchanged. Writing the listed controllers
// alone would lose the hotkeys of a pedal that happens to be switched off.
TEST(ControllerFile, AnAbsentControllersEntrySurvivesAChangeOfAnotherOne) {
    RemoteWorld w(RemoteWorld::PlugPro, Start::beforeManager);
    writeFile(w.world.data.file(QStringLiteral("midicontrollers.json")), kPrepared);
    w.manager();
    w.world.connectAndSettle(5000);
    w.connectFoot();

    // In the saved text delayToggle appears as its number 43, and 0xB0147F as 11539583.
    w.foot()->assignHotkey(HC::EffectSlotToggle, int(ControllerHandleId::delayToggle), 0xB0147F,
                           "CC 14 7f", false);
    w.manager().saveConfig();
    EXPECT_EQ(
        written(w),
        QByteArray(
            R"([{"name":"HID Input","id":"__hid__","hotkeys":[)"
            R"({"name":"A","control":"HotkeyControl.NextChannel","code":458756,"index":0,"subIndex":0,"invert":false}]},)"
            R"({"name":"FootCtrl","id":"fc:00:00:00:00:01","hotkeys":[)"
            R"({"name":"CC 14 7f","control":"HotkeyControl.EffectSlotToggle","code":11539583,"index":43,"subIndex":0,"invert":false}]},)"
            R"({"name":"Stage Pedal","id":"aa:bb","hotkeys":[)"
            R"({"name":"CC 07 00","control":"HotkeyControl.ParameterSet","code":11536128,"index":72,"subIndex":0,"invert":true}]}])"));
}

// The id in the file differs from the one the controller has, and still the entry applies, because
// the name decides. The second entry of that name has an empty hotkey list and must not wipe out
// the first. The entry also lacks "invert", which is no reason to refuse it.
TEST(ControllerFile, AControllerJoiningTheListTakesItsEntryByName) {
    RemoteWorld w(RemoteWorld::PlugPro, Start::beforeManager);
    writeFile(
        w.world.data.file(QStringLiteral("midicontrollers.json")),
        R"([{"name":"FootCtrl","id":"some other id","hotkeys":[)"
        R"({"name":"CC 14 7f","control":"HotkeyControl.ChannelByIndex","code":11539583,"index":5,"subIndex":0}]},)"
        R"({"name":"FootCtrl","hotkeys":[]}])");
    w.manager();
    w.world.connectAndSettle(5000);
    w.connectFoot();
    ASSERT_EQ(w.foot()->hotkeys().size(), 1u) << "the first entry of a name is the one applied";
    // Controller 20 is 0x14 and value 127 is 0x7F, so this press has the code 0xB0147F, the
    // 11539583 of the file, and selects channel 5.
    w.cc(20, 127);
    EXPECT_EQ(w.amp->currentChannel(), 5);
}

TEST(ControllerFile, UnknownActionsAreReportedAndStayInTheFile) {
    RemoteWorld w(RemoteWorld::PlugPro, Start::beforeManager);
    const QByteArray unknown =
        R"({"name":"Z","control":"HotkeyControl.Teleport","code":458781,"index":0,"subIndex":0,"invert":false})";
    writeFile(w.world.data.file(QStringLiteral("midicontrollers.json")),
              R"([{"name":"HID Input","id":"__hid__","hotkeys":[)" + unknown + "]}]");
    w.manager();
    // The entry is well-formed JSON with an unknown action, so it yields no hotkey, and the
    // console names the action.
    EXPECT_TRUE(w.keyboard().hotkeys().empty());
    EXPECT_TRUE(DebugConsole::instance().text().contains(
        QStringLiteral("Error: Unknown HotkeyControl type: HotkeyControl.Teleport")));

    // Changing the same controller makes the save build its hotkey list anew, which is where an
    // unread entry would get lost.
    w.keyboard().assignHotkey(HC::NextChannel, 0, 458756, "A", false);
    w.manager().saveConfig();
    // The entry not read stays where it stood, before the one assigned since.
    EXPECT_EQ(
        written(w),
        R"([{"name":"HID Input","id":"__hid__","hotkeys":[)" + unknown +
            R"(,{"name":"A","control":"HotkeyControl.NextChannel","code":458756,"index":0,"subIndex":0,"invert":false}]}])");
}

// A hand-typed "43" once loaded as index 0 and the next save wrote 0 over it.
TEST(ControllerFile, AnIndexThatIsNoWholeNumberStaysInTheFileAsItIs) {
    // A number in quotes, a fraction, and a quoted subIndex beside a good index. One bad field is
    // enough to refuse the hotkey; it is not loaded with a zero in that field's place.
    const QByteArray rows[] = {
        R"({"name":"Q","control":"HotkeyControl.EffectSlotToggle","code":458772,"index":"43","subIndex":0,"invert":false})",
        R"({"name":"Q","control":"HotkeyControl.EffectSlotToggle","code":458772,"index":43.5,"subIndex":0,"invert":false})",
        R"({"name":"Q","control":"HotkeyControl.EffectSlotToggle","code":458772,"index":43,"subIndex":"0","invert":false})",
    };
    for (const QByteArray& kept : rows) {
        SCOPED_TRACE(kept.toStdString());
        RemoteWorld w(RemoteWorld::PlugPro, Start::beforeManager);
        writeFile(w.world.data.file(QStringLiteral("midicontrollers.json")),
                  R"([{"name":"HID Input","id":"__hid__","hotkeys":[)" + kept + "]}]");
        w.manager();
        EXPECT_TRUE(w.keyboard().hotkeys().empty());
        w.keyboard().assignHotkey(HC::NextChannel, 0, 458756, "A", false);
        w.manager().saveConfig();
        EXPECT_EQ(
            written(w),
            R"([{"name":"HID Input","id":"__hid__","hotkeys":[)" + kept +
                R"(,{"name":"A","control":"HotkeyControl.NextChannel","code":458756,"index":0,"subIndex":0,"invert":false}]}])");
    }
}

// What the program cannot read stays as it was typed and where it stood: 1e12 is not
// written as 1000000000000.0, nor moved after the entries that were read.
TEST(ControllerFile, EntriesThatAreNotReadStayAsTheyWereTypedInTheirPlace) {
    RemoteWorld w(RemoteWorld::PlugPro, Start::beforeManager);
    const QByteArray good =
        R"({"name":"A","control":"HotkeyControl.NextChannel","code":458756,"index":0,"subIndex":0,"invert":false})";
    // 1e12 is refused although its value is whole, while a large index written out in digits is
    // accepted and clamped in a later test. The space after the first comma is there to show that
    // the text is kept, not formatted again.
    const QByteArray bigIndex =
        R"({"name":"Q", "control":"HotkeyControl.EffectSlotToggle","code":458772,"index":1e12,"subIndex":0})";
    const QByteArray textSubIndex =
        R"({"name":"R","control":"HotkeyControl.EffectSlotToggle","code":458773,"index":4,"subIndex":"7"})";
    // An entry for an absent controller, with numbers like 2.50 and 1E2 that a parse and rewrite
    // would spell differently, and a key "x" the program has no use for.
    const QByteArray other =
        R"({"name":"Stage Pedal","id":"aa:bb","hotkeys":[{"name":"S","index":2.50}],"x":1E2})";
    // The refused hotkeys stand on both sides of the good one, so moving either would show. The
    // closing 7 is not even an object and has to stay at the end of the list.
    writeFile(w.world.data.file(QStringLiteral("midicontrollers.json")),
              R"([{"name":"HID Input","id":"__hid__","hotkeys":[)" + bigIndex + "," + good + "," +
                  textSubIndex + "]}," + other + ",7]");
    w.manager();
    EXPECT_EQ(w.keyboard().hotkeys().size(), 1u);
    const QString console = DebugConsole::instance().text();
    EXPECT_TRUE(console.contains(R"(has an "index" that is not a whole number)"));
    EXPECT_TRUE(console.contains(R"(has a "subIndex" that is not a whole number)"))
        << "the field at fault is named";

    // The new hotkey goes behind all the entries its controller had, the unread ones included.
    w.keyboard().assignHotkey(HC::PreviousChannel, 0, 458757, "B", false);
    w.manager().saveConfig();
    const QByteArray added =
        R"({"name":"B","control":"HotkeyControl.PreviousChannel","code":458757,"index":0,"subIndex":0,"invert":false})";
    EXPECT_EQ(written(w), R"([{"name":"HID Input","id":"__hid__","hotkeys":[)" + bigIndex + "," +
                              good + "," + textSubIndex + "," + added + "]}," + other + ",7]");
}

// A number no double holds costs the hotkey that holds it, not the file: the other
// hotkeys are read, and the one not read stays in the file as it was typed.
TEST(ControllerFile, ANumberOutOfRangeCostsOnlyItsHotkey) {
    const QByteArray good =
        R"({"name":"A","control":"HotkeyControl.NextChannel","code":458756,"index":0,"subIndex":0,"invert":false})";
    // 1e400 is past the largest double, about 1.8e308, and NaN and Infinity are not JSON at all. A
    // strict parser would reject the whole text for any of these.
    const QByteArray rows[] = {
        R"({"name":"Q","control":"HotkeyControl.EffectSlotToggle","code":1e400,"index":43,"subIndex":0,"invert":false})",
        R"({"name":"Q","control":"HotkeyControl.EffectSlotToggle","code":458772,"index":-1e400,"subIndex":0,"invert":false})",
        R"({"name":"Q","control":"HotkeyControl.EffectSlotToggle","code":458772,"index":43,"subIndex":NaN,"invert":false})",
        R"({"name":"Q","control":"HotkeyControl.EffectSlotToggle","code":Infinity,"index":43,"subIndex":0,"invert":false})",
    };
    for (const QByteArray& bad : rows) {
        SCOPED_TRACE(bad.toStdString());
        RemoteWorld w(RemoteWorld::PlugPro, Start::beforeManager);
        const QByteArray file =
            R"([{"name":"HID Input","id":"__hid__","hotkeys":[)" + bad + "," + good + "]}]";
        writeFile(w.world.data.file(QStringLiteral("midicontrollers.json")), file);
        w.manager();
        ASSERT_EQ(w.keyboard().hotkeys().size(), 1u);
        EXPECT_EQ(w.keyboard().hotkeys()[0]->name, "A");
        // No copy set aside means the file did not count as damaged.
        EXPECT_TRUE(asideCopies(w).isEmpty());
        // Nothing was changed, so the save must give back the same bytes, with the refused hotkey
        // still ahead of the good one.
        w.manager().saveConfig();
        EXPECT_EQ(written(w), file);
    }
}

// An index past 32 bits is used clamped, and written back as it was typed while the
// hotkey is unchanged; once it changes, its new form is written.
TEST(ControllerFile, AnIndexPast32BitsIsClampedAndKeptAsTyped) {
    RemoteWorld w(RemoteWorld::PlugPro, Start::beforeManager);
    // 4294967296 is 2 to the 32nd and clamps to 2147483647; plain truncation would have made it 0.
    // The subIndex clamps at the other end, to -2147483648.
    const QByteArray typed =
        R"({"name":"Q", "control":"HotkeyControl.NextChannel","code":458772,"index":4294967296,"subIndex":-9999999999})";
    const QByteArray file = R"([{"name":"HID Input","id":"__hid__","hotkeys":[)" + typed + "]}]";
    writeFile(w.world.data.file(QStringLiteral("midicontrollers.json")), file);
    w.manager();
    ASSERT_EQ(w.keyboard().hotkeys().size(), 1u);
    ControllerHotkey& hotkey = *w.keyboard().hotkeys()[0];
    EXPECT_EQ(hotkey.index, 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // be an int constant.
    EXPECT_EQ(hotkey.subIndex, -2147483647 - 1);
    w.manager().saveConfig();
    EXPECT_EQ(written(w), file);

    // Changing one unrelated field gives up the typed text of the whole hotkey: the clamped
    // numbers are written, "invert" is added and the extra space is gone.
    hotkey.invert = true;
    w.manager().saveConfig();
    EXPECT_EQ(
        written(w),
        R"([{"name":"HID Input","id":"__hid__","hotkeys":[{"name":"Q","control":"HotkeyControl.NextChannel","code":458772,"index":2147483647,"subIndex":-2147483648,"invert":true}]}])");
}

TEST(ControllerFile, ADamagedFileIsKeptAsideAndTheRunStartsWithoutHotkeys) {
    // Text cut off inside a string, valid JSON whose top level is an object where a list is
    // needed, and a list holding the bytes FF FE, which never occur in UTF-8.
    const struct {
        const char* name;
        QByteArray content;
    } rows[] = {
        {"not JSON", "[{\"name\":\"HID Input\",\"hotk"},
        {"not a list", R"({"name":"HID Input","hotkeys":[]})"},
        {"invalid UTF-8", "[\"\xff\xfe\"]"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RemoteWorld w(RemoteWorld::PlugPro, Start::beforeManager);
        const QString path = w.world.data.file(QStringLiteral("midicontrollers.json"));
        writeFile(path, row.content);
        w.manager();
        EXPECT_TRUE(w.keyboard().hotkeys().empty());
        EXPECT_TRUE(w.manager().rawConfig().empty());
        const QStringList copies = asideCopies(w);
        ASSERT_EQ(copies.size(), 1);
        // The copy holds the damaged bytes exactly, so hotkeys in it can still be recovered by
        // hand.
        EXPECT_EQ(readFile(QDir(w.world.data.path()).filePath(copies[0])), row.content);

        // With the bad file out of the way, the next save starts a fresh one under the usual name.
        w.keyboard().assignHotkey(HC::NextChannel, 0, 458756, "A", false);
        w.manager().saveConfig();
        EXPECT_TRUE(written(w).startsWith(R"([{"name":"HID Input")"));
    }
}

TEST(ControllerFile, ALinkLoopOrAFileFarOverItsSizeIsKeptAsideUnread) {
    for (const Unreadable kind : {Unreadable::linkLoop, Unreadable::huge}) {
        SCOPED_TRACE(describe(kind));
        RemoteWorld w(RemoteWorld::PlugPro, Start::beforeManager);
        const QString path = w.world.data.file(QStringLiteral("midicontrollers.json"));
        ASSERT_TRUE(plant(path, kind));
        w.manager();
        EXPECT_TRUE(w.manager().rawConfig().empty());
        const QStringList kept = setAsideEntries(w.world.data.path(), "midicontrollers.json");
        ASSERT_EQ(kept.size(), 1);
        // For the link loop the entry set aside must itself be a link; for the huge file it must
        // not be.
        EXPECT_EQ(QFileInfo(w.world.data.file(kept[0])).isSymLink(), kind == Unreadable::linkLoop)
            << "the link itself is moved";
        // exists() follows links and says false for a loop, so a link left behind would be missed
        // without the second check.
        EXPECT_FALSE(QFileInfo::exists(path) || QFileInfo(path).isSymLink());
    }
}

TEST(ControllerFile, NoFileMeansNoHotkeysAndTheFirstSaveCreatesIt) {
    RemoteWorld w(RemoteWorld::PlugPro, Start::inRange);
    EXPECT_TRUE(w.keyboard().hotkeys().empty());
    EXPECT_TRUE(asideCopies(w).isEmpty());
    std::optional<bool> ok;
    w.manager().saveConfig([&ok](bool result) { ok = result; });
    // The keyboard is written even with no hotkeys. written() also waits for the save to finish,
    // so the result is checked after it and not before.
    EXPECT_EQ(written(w), QByteArray(R"([{"name":"HID Input","id":"__hid__","hotkeys":[]}])"));
    EXPECT_EQ(ok, true);
}

// The scan applies the saved entry again: A was saved and stays, B was assigned after the save and
// goes.
TEST(ControllerFile, AStartScanReappliesTheKeyboardEntryOfTheLastSave) {
    RemoteWorld w;
    w.keyboard().assignHotkey(HC::NextChannel, 0, 458756, "A", false);
    w.manager().saveConfig();
    w.keyboard().assignHotkey(HC::PreviousChannel, 0, 458757, "B", false);
    w.manager().startScan();
    EXPECT_EQ(w.keyboard().hotkeys().size(), 1u) << "what was not saved is not kept";
}

}  // namespace
