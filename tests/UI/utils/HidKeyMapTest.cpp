/*
 * Checks how key events become HID usages and labels. One table drives three routes: the Qt key
 * with its modifiers, the X11 key code, and a whole event that may carry either. The routes must
 * agree on the usage of a row, so that a key keeps its identity whichever way it arrives. The
 * remaining tests cover what the table can't: codes out of range, a layout that moves letters,
 * keys without a usage, and which events are forwarded.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QSet>

#include "UI/utils/HidKeyMap.h"

namespace {

// A usage keeps its page in the upper 16 bits and its id in the lower: kb(0x04) is 0x00070004. The
// media key in the table lies on page 0x0C and is therefore written out whole.
constexpr quint32 kb(quint32 id) {
    return 0x00070000u | id;
}

// One physical key as seen by each route: key, modifiers and text are what Qt reports, x11KeyCode
// is where the key sits. A new row must describe the same key in both, since a single usage is
// expected for them.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    quint32 x11KeyCode;  // evdev code + 8, as xcb and wayland report it
    quint32 usage;
    const char* label;
};

// The keys a foot pedal or a keyboard is most likely to send for hotkeys.
const KeyCase keyCases[] = {
    {"letter A", Qt::Key_A, Qt::NoModifier, "a", 38, kb(0x04), "A"},
    {"letter M", Qt::Key_M, Qt::NoModifier, "m", 58, kb(0x10), "M"},
    {"letter Z", Qt::Key_Z, Qt::NoModifier, "z", 52, kb(0x1D), "Z"},
    {"shifted letter", Qt::Key_Q, Qt::ShiftModifier, "Q", 24, kb(0x14), "Q"},
    {"digit 1", Qt::Key_1, Qt::NoModifier, "1", 10, kb(0x1E), "1"},
    {"digit 9", Qt::Key_9, Qt::NoModifier, "9", 18, kb(0x26), "9"},
    {"digit 0 comes after 9", Qt::Key_0, Qt::NoModifier, "0", 19, kb(0x27), "0"},
    {"Enter", Qt::Key_Return, Qt::NoModifier, "\r", 36, kb(0x28), "Enter"},
    {"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", 9, kb(0x29), "Escape"},
    {"Space", Qt::Key_Space, Qt::NoModifier, " ", 65, kb(0x2C), "Space"},
    {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t", 23, kb(0x2B), "Tab"},
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", 22, kb(0x2A), "Backspace"},
    {"F1", Qt::Key_F1, Qt::NoModifier, "", 67, kb(0x3A), "F1"},
    {"F10", Qt::Key_F10, Qt::NoModifier, "", 76, kb(0x43), "F10"},
    {"F11 is not after F10 in evdev", Qt::Key_F11, Qt::NoModifier, "", 95, kb(0x44), "F11"},
    {"F12", Qt::Key_F12, Qt::NoModifier, "", 96, kb(0x45), "F12"},
    {"F13", Qt::Key_F13, Qt::NoModifier, "", 191, kb(0x68), "F13"},
    {"F24", Qt::Key_F24, Qt::NoModifier, "", 202, kb(0x73), "F24"},
    {"arrow up", Qt::Key_Up, Qt::NoModifier, "", 111, kb(0x52), "Arrow Up"},
    {"arrow down", Qt::Key_Down, Qt::NoModifier, "", 116, kb(0x51), "Arrow Down"},
    {"arrow left", Qt::Key_Left, Qt::NoModifier, "", 113, kb(0x50), "Arrow Left"},
    {"arrow right", Qt::Key_Right, Qt::NoModifier, "", 114, kb(0x4F), "Arrow Right"},
    {"page down (page turner pedals)", Qt::Key_PageDown, Qt::NoModifier, "", 117, kb(0x4E),
     "Page Down"},
    {"keypad 0", Qt::Key_0, Qt::KeypadModifier, "0", 90, kb(0x62), "Numpad 0"},
    {"keypad 1", Qt::Key_1, Qt::KeypadModifier, "1", 87, kb(0x59), "Numpad 1"},
    {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", 104, kb(0x58), "Numpad Enter"},
    {"shifted digit", Qt::Key_Exclam, Qt::ShiftModifier, "!", 10, kb(0x1E), "!"},
    {"media play/pause", Qt::Key_MediaPlay, Qt::NoModifier, "", 172, 0x000C00CDu,
     "Media Play Pause"},
};

TEST(HidKeyMap, QtKeysWithoutScanCode) {
    for (const auto& c : keyCases) {
        // The modifiers take part in the lookup: Qt::Key_0 is usage 0x27 alone but 0x62 with the
        // keypad modifier. Qt::Key_Exclam has to lead back to the key of digit 1, 0x1E.
        EXPECT_EQ(HidKeyMap::usageFromQtKey(c.key, c.modifiers), c.usage) << c.name;
        // The label can't simply be the typed text: Enter types a carriage return and needs a
        // name, while the shifted digit is labelled with the "!" it types.
        EXPECT_EQ(HidKeyMap::labelFor(c.key, c.modifiers, QString::fromLatin1(c.text)),
                  QString::fromLatin1(c.label))
            << c.name;
    }
}

TEST(HidKeyMap, X11KeyCodes) {
    for (const auto& c : keyCases)
        EXPECT_EQ(HidKeyMap::usageFromX11KeyCode(c.x11KeyCode), c.usage) << c.name;
    // Codes below 8 have no evdev code, and subtracting 8 from them in an unsigned type would wrap
    // around to a huge index. The last value lies far past the key range instead.
    EXPECT_EQ(HidKeyMap::usageFromX11KeyCode(0), 0u);
    EXPECT_EQ(HidKeyMap::usageFromX11KeyCode(7), 0u);
    EXPECT_EQ(HidKeyMap::usageFromX11KeyCode(100000), 0u);
}

TEST(HidKeyMap, EventsUseTheScanCodeOnlyWhereThePlatformGivesX11KeyCodes) {
    for (const auto& c : keyCases) {
        // Offscreen and synthesised events: no scan code at all.
        const QKeyEvent synthetic(QEvent::KeyPress, c.key, c.modifiers,
                                  QString::fromLatin1(c.text));
        // The scan code of such an event is 0, so even with X11 codes allowed the usage has to
        // come from the Qt key.
        EXPECT_EQ(HidKeyMap::fromKeyEvent(synthetic, true).usage, c.usage) << c.name;
        EXPECT_EQ(HidKeyMap::fromKeyEvent(synthetic, false).label, QString::fromLatin1(c.label))
            << c.name;

        // The three numbers after the modifiers are the native scan code, virtual key and
        // modifiers; only the scan code is filled in.
        const QKeyEvent native(QEvent::KeyPress, c.key, c.modifiers, c.x11KeyCode, 0, 0,
                               QString::fromLatin1(c.text));
        EXPECT_EQ(HidKeyMap::fromKeyEvent(native, true).usage, c.usage) << c.name;
    }
    EXPECT_FALSE(HidKeyMap::platformGivesX11KeyCodes());  // tests run offscreen
}

TEST(HidKeyMap, PhysicalKeyWinsOverTheLayoutButTheLabelFollowsTheLayout) {
    // A German layout swaps Y and Z: the key in the Y position types Z.
    const QKeyEvent german(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, 29, 0, 0, "z");
    const HidKey k = HidKeyMap::fromKeyEvent(german, true);
    // Key code 29 is evdev code 21, so the usage is 0x1C although Qt reports Key_Z.
    EXPECT_EQ(k.usage, kb(0x1C));  // the Y position
    EXPECT_EQ(k.label, "Z");
    // Where scan codes mean something else, they are not read as X11 key codes.
    EXPECT_EQ(HidKeyMap::fromKeyEvent(german, false).usage, kb(0x1D));
}

TEST(HidKeyMap, KeysWithoutUsageStillGetDistinctCodes) {
    const QKeyEvent a(QEvent::KeyPress, Qt::Key_LaunchMail, Qt::NoModifier);
    const QKeyEvent b(QEvent::KeyPress, Qt::Key_Calculator, Qt::NoModifier);
    const quint32 ua = HidKeyMap::fromKeyEvent(a, false).usage;
    const quint32 ub = HidKeyMap::fromKeyEvent(b, false).usage;
    // The upper half marks the code as one made up for a key without a usage. As both keys share
    // it, the inequality below means that their lower halves differ.
    EXPECT_EQ(ua >> 16, HidKeyMap::vendorPage);
    EXPECT_EQ(ub >> 16, HidKeyMap::vendorPage);
    EXPECT_NE(ua, ub);
    // The event carries no text, so the label has to be found from the key.
    EXPECT_FALSE(HidKeyMap::fromKeyEvent(a, false).label.isEmpty());
}

TEST(HidKeyMap, EveryKeyDownButGoBackIsForwarded) {
    const QKeyEvent down(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    // The last argument marks an auto-repeat: a key held down is forwarded again and again.
    const QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a", true);
    const QKeyEvent up(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
    const QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    const QKeyEvent back(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
    EXPECT_TRUE(HidKeyMap::shouldForward(down));
    EXPECT_TRUE(HidKeyMap::shouldForward(repeat));
    EXPECT_TRUE(HidKeyMap::shouldForward(escape));
    // The release is refused for its type, Back for its key although it is a press.
    EXPECT_FALSE(HidKeyMap::shouldForward(up));
    EXPECT_FALSE(HidKeyMap::shouldForward(back));
}

TEST(HidKeyMap, NoTwoKeysOfTheTableShareAUsage) {
    QSet<quint32> seen;
    // Covers the evdev codes 0 to 255, which are shifted by 8.
    for (quint32 code = 8; code < 264; ++code) {
        const quint32 u = HidKeyMap::usageFromX11KeyCode(code);
        // 0 means that the code has no usage, an answer that several codes may share.
        if (u == 0) continue;
        // Two physical keys with one usage could not be told apart by a hotkey.
        EXPECT_FALSE(seen.contains(u)) << "X11 key code " << code;
        seen.insert(u);
    }
}

}  // namespace
