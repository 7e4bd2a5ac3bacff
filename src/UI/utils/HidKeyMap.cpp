/*
 * Turns a Qt key event into the two halves of a HidKey by two separate routes. The usage is looked
 * up first from the native scan code, where the platform gives X11 key codes, then from the Qt
 * key, and as a last resort is made up on the vendor page. The lookup functions return 0 for "no
 * usage", and fromKeyEvent moves on to the next source when it sees it. The label comes from the
 * Qt key and the typed text whichever route gave the usage. The tables are function-local statics,
 * built on first use and constant afterwards.
 */
#include "UI/utils/HidKeyMap.h"

#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>

namespace {

// Puts an id on the keyboard page: kb(0x04), the A key, is 0x00070004.
constexpr quint32 kb(quint32 id) {
    return HidKeyMap::usage(HidKeyMap::keyboardPage, id);
}
// Same for the consumer page, which holds the media and back keys: cons(0xB5) is 0x000C00B5.
constexpr quint32 cons(quint32 id) {
    return HidKeyMap::usage(HidKeyMap::consumerPage, id);
}

// X11 key codes are evdev codes plus 8. Index: evdev code; value: keyboard-page id
// (or a full consumer-page usage above 0xFFFF).
const QHash<quint32, quint32>& evdevToUsage() {
    // clang-format off
    static const QHash<quint32, quint32> table = {
        {1, kb(0x29)},                                                       // ESC
        {2, kb(0x1E)},   {3, kb(0x1F)},   {4, kb(0x20)},   {5, kb(0x21)},    // 1 2 3 4
        {6, kb(0x22)},   {7, kb(0x23)},   {8, kb(0x24)},   {9, kb(0x25)},    // 5 6 7 8
        {10, kb(0x26)},  {11, kb(0x27)},                                     // 9 0
        {12, kb(0x2D)},  {13, kb(0x2E)},  {14, kb(0x2A)},  {15, kb(0x2B)},   // - = BKSP TAB
        {16, kb(0x14)},  {17, kb(0x1A)},  {18, kb(0x08)},  {19, kb(0x15)},   // Q W E R
        {20, kb(0x17)},  {21, kb(0x1C)},  {22, kb(0x18)},  {23, kb(0x0C)},   // T Y U I
        {24, kb(0x12)},  {25, kb(0x13)},  {26, kb(0x2F)},  {27, kb(0x30)},   // O P [ ]
        {28, kb(0x28)},  {29, kb(0xE0)},                                     // ENTER LCTRL
        {30, kb(0x04)},  {31, kb(0x16)},  {32, kb(0x07)},  {33, kb(0x09)},   // A S D F
        {34, kb(0x0A)},  {35, kb(0x0B)},  {36, kb(0x0D)},  {37, kb(0x0E)},   // G H J K
        {38, kb(0x0F)},  {39, kb(0x33)},  {40, kb(0x34)},  {41, kb(0x35)},   // L ; ' `
        {42, kb(0xE1)},  {43, kb(0x31)},                                     // LSHIFT backslash
        {44, kb(0x1D)},  {45, kb(0x1B)},  {46, kb(0x06)},  {47, kb(0x19)},   // Z X C V
        {48, kb(0x05)},  {49, kb(0x11)},  {50, kb(0x10)},  {51, kb(0x36)},   // B N M ,
        {52, kb(0x37)},  {53, kb(0x38)},  {54, kb(0xE5)},  {55, kb(0x55)},   // . / RSHIFT KP*
        {56, kb(0xE2)},  {57, kb(0x2C)},  {58, kb(0x39)},                    // LALT SPACE CAPS
        {59, kb(0x3A)},  {60, kb(0x3B)},  {61, kb(0x3C)},  {62, kb(0x3D)},   // F1-F4
        {63, kb(0x3E)},  {64, kb(0x3F)},  {65, kb(0x40)},  {66, kb(0x41)},   // F5-F8
        {67, kb(0x42)},  {68, kb(0x43)},                                     // F9 F10
        {69, kb(0x53)},  {70, kb(0x47)},                                     // NUMLOCK SCROLL
        {71, kb(0x5F)},  {72, kb(0x60)},  {73, kb(0x61)},  {74, kb(0x56)},   // KP7 KP8 KP9 KP-
        {75, kb(0x5C)},  {76, kb(0x5D)},  {77, kb(0x5E)},  {78, kb(0x57)},   // KP4 KP5 KP6 KP+
        {79, kb(0x59)},  {80, kb(0x5A)},  {81, kb(0x5B)},  {82, kb(0x62)},   // KP1 KP2 KP3 KP0
        {83, kb(0x63)},  {86, kb(0x64)},  {87, kb(0x44)},  {88, kb(0x45)},   // KP. 102ND F11 F12
        {96, kb(0x58)},  {97, kb(0xE4)},  {98, kb(0x54)},  {99, kb(0x46)},   // KPENTER RCTRL KP/ SYSRQ
        {100, kb(0xE6)},                                                     // RALT
        {102, kb(0x4A)}, {103, kb(0x52)}, {104, kb(0x4B)}, {105, kb(0x50)},  // HOME UP PGUP LEFT
        {106, kb(0x4F)}, {107, kb(0x4D)}, {108, kb(0x51)}, {109, kb(0x4E)},  // RIGHT END DOWN PGDN
        {110, kb(0x49)}, {111, kb(0x4C)},                                    // INSERT DELETE
        {113, kb(0x7F)}, {114, kb(0x81)}, {115, kb(0x80)}, {116, kb(0x66)},  // MUTE VOL- VOL+ POWER
        {117, kb(0x67)}, {119, kb(0x48)}, {121, kb(0x85)},                   // KP= PAUSE KP,
        {125, kb(0xE3)}, {126, kb(0xE7)}, {127, kb(0x65)},                   // LMETA RMETA COMPOSE
        {138, kb(0x75)}, {139, kb(0x76)},                                    // HELP MENU
        {158, cons(0x224)},                                                  // BACK
        {163, cons(0xB5)}, {164, cons(0xCD)}, {165, cons(0xB6)}, {166, cons(0xB7)},  // NEXT PLAY PREV STOP
        {168, cons(0xB4)}, {201, cons(0xB1)}, {207, cons(0xB0)}, {208, cons(0xB3)},  // REW PAUSE PLAY FFWD
        {183, kb(0x68)}, {184, kb(0x69)}, {185, kb(0x6A)}, {186, kb(0x6B)},  // F13-F16
        {187, kb(0x6C)}, {188, kb(0x6D)}, {189, kb(0x6E)}, {190, kb(0x6F)},  // F17-F20
        {191, kb(0x70)}, {192, kb(0x71)}, {193, kb(0x72)}, {194, kb(0x73)},  // F21-F24
    };
    // clang-format on
    return table;
}

// Keys that are not letters, digits or F-keys, read as on a US layout (the shifted
// symbol of a key gives the same physical key).
const QHash<int, quint32>& qtKeyToUsage() {
    // A Qt key such as Key_Control does not tell left from right, so the modifiers get the
    // left-hand usage here: right Ctrl gives 0xE0 by this table but 0xE4 by its evdev code 97.
    // Keys of one physical key, like Tab and Backtab or Minus and Underscore, must keep the same
    // value, or holding Shift would change the usage.
    static const QHash<int, quint32> table = {
        {Qt::Key_Return, kb(0x28)},
        {Qt::Key_Enter, kb(0x58)},
        {Qt::Key_Escape, kb(0x29)},
        {Qt::Key_Backspace, kb(0x2A)},
        {Qt::Key_Tab, kb(0x2B)},
        {Qt::Key_Backtab, kb(0x2B)},
        {Qt::Key_Space, kb(0x2C)},
        {Qt::Key_Minus, kb(0x2D)},
        {Qt::Key_Underscore, kb(0x2D)},
        {Qt::Key_Equal, kb(0x2E)},
        {Qt::Key_Plus, kb(0x2E)},
        {Qt::Key_BracketLeft, kb(0x2F)},
        {Qt::Key_BraceLeft, kb(0x2F)},
        {Qt::Key_BracketRight, kb(0x30)},
        {Qt::Key_BraceRight, kb(0x30)},
        {Qt::Key_Backslash, kb(0x31)},
        {Qt::Key_Bar, kb(0x31)},
        {Qt::Key_Semicolon, kb(0x33)},
        {Qt::Key_Colon, kb(0x33)},
        {Qt::Key_Apostrophe, kb(0x34)},
        {Qt::Key_QuoteDbl, kb(0x34)},
        {Qt::Key_QuoteLeft, kb(0x35)},
        {Qt::Key_AsciiTilde, kb(0x35)},
        {Qt::Key_Comma, kb(0x36)},
        {Qt::Key_Less, kb(0x36)},
        {Qt::Key_Period, kb(0x37)},
        {Qt::Key_Greater, kb(0x37)},
        {Qt::Key_Slash, kb(0x38)},
        {Qt::Key_Question, kb(0x38)},
        {Qt::Key_Exclam, kb(0x1E)},
        {Qt::Key_At, kb(0x1F)},
        {Qt::Key_NumberSign, kb(0x20)},
        {Qt::Key_Dollar, kb(0x21)},
        {Qt::Key_Percent, kb(0x22)},
        {Qt::Key_AsciiCircum, kb(0x23)},
        {Qt::Key_Ampersand, kb(0x24)},
        {Qt::Key_Asterisk, kb(0x25)},
        {Qt::Key_ParenLeft, kb(0x26)},
        {Qt::Key_ParenRight, kb(0x27)},
        {Qt::Key_CapsLock, kb(0x39)},
        {Qt::Key_Print, kb(0x46)},
        {Qt::Key_ScrollLock, kb(0x47)},
        {Qt::Key_Pause, kb(0x48)},
        {Qt::Key_Insert, kb(0x49)},
        {Qt::Key_Home, kb(0x4A)},
        {Qt::Key_PageUp, kb(0x4B)},
        {Qt::Key_Delete, kb(0x4C)},
        {Qt::Key_End, kb(0x4D)},
        {Qt::Key_PageDown, kb(0x4E)},
        {Qt::Key_Right, kb(0x4F)},
        {Qt::Key_Left, kb(0x50)},
        {Qt::Key_Down, kb(0x51)},
        {Qt::Key_Up, kb(0x52)},
        {Qt::Key_NumLock, kb(0x53)},
        {Qt::Key_Menu, kb(0x65)},
        {Qt::Key_PowerOff, kb(0x66)},
        {Qt::Key_Help, kb(0x75)},
        {Qt::Key_VolumeMute, kb(0x7F)},
        {Qt::Key_VolumeUp, kb(0x80)},
        {Qt::Key_VolumeDown, kb(0x81)},
        {Qt::Key_Control, kb(0xE0)},
        {Qt::Key_Shift, kb(0xE1)},
        {Qt::Key_Alt, kb(0xE2)},
        {Qt::Key_Meta, kb(0xE3)},
        {Qt::Key_Super_L, kb(0xE3)},
        {Qt::Key_AltGr, kb(0xE6)},
        {Qt::Key_Super_R, kb(0xE7)},
        {Qt::Key_Back, cons(0x224)},
        // X11 sends XF86AudioPlay for the play/pause key of keyboards.
        {Qt::Key_MediaPlay, cons(0xCD)},
        {Qt::Key_MediaTogglePlayPause, cons(0xCD)},
        {Qt::Key_MediaPause, cons(0xB1)},
        {Qt::Key_MediaStop, cons(0xB7)},
        {Qt::Key_MediaNext, cons(0xB5)},
        {Qt::Key_MediaPrevious, cons(0xB6)},
        {Qt::Key_AudioForward, cons(0xB3)},
        {Qt::Key_AudioRewind, cons(0xB4)},
    };
    return table;
}

// Keypad keys whose Qt key is shared with the main block.
const QHash<int, quint32>& keypadToUsage() {
    // Looked up only when the event has KeypadModifier, and before the main table, so that keypad
    // minus gives 0x56 and not the main block's 0x2D. Keypad digits are not here, as
    // usageFromQtKey computes them.
    static const QHash<int, quint32> table = {
        {Qt::Key_Slash, kb(0x54)},  {Qt::Key_Asterisk, kb(0x55)}, {Qt::Key_Minus, kb(0x56)},
        {Qt::Key_Plus, kb(0x57)},   {Qt::Key_Enter, kb(0x58)},    {Qt::Key_Return, kb(0x58)},
        {Qt::Key_Period, kb(0x63)}, {Qt::Key_Comma, kb(0x85)},    {Qt::Key_Equal, kb(0x67)},
    };
    return table;
}

// Labels for keys that type nothing or whose text would not read well. Keys may share a label
// while their usages differ: both Super keys read "Meta" but keep 0xE3 and 0xE7.
const QHash<int, QString>& keyNames() {
    static const QHash<int, QString> table = {
        {Qt::Key_Return, "Enter"},
        {Qt::Key_Enter, "Numpad Enter"},
        {Qt::Key_Escape, "Escape"},
        {Qt::Key_Backspace, "Backspace"},
        {Qt::Key_Tab, "Tab"},
        {Qt::Key_Backtab, "Tab"},
        {Qt::Key_Space, "Space"},
        {Qt::Key_CapsLock, "Caps Lock"},
        {Qt::Key_Print, "Print Screen"},
        {Qt::Key_ScrollLock, "Scroll Lock"},
        {Qt::Key_Pause, "Pause"},
        {Qt::Key_Insert, "Insert"},
        {Qt::Key_Home, "Home"},
        {Qt::Key_PageUp, "Page Up"},
        {Qt::Key_Delete, "Delete"},
        {Qt::Key_End, "End"},
        {Qt::Key_PageDown, "Page Down"},
        {Qt::Key_Right, "Arrow Right"},
        {Qt::Key_Left, "Arrow Left"},
        {Qt::Key_Down, "Arrow Down"},
        {Qt::Key_Up, "Arrow Up"},
        {Qt::Key_NumLock, "Num Lock"},
        {Qt::Key_Menu, "Context Menu"},
        {Qt::Key_PowerOff, "Power"},
        {Qt::Key_Help, "Help"},
        {Qt::Key_VolumeMute, "Audio Volume Mute"},
        {Qt::Key_VolumeUp, "Audio Volume Up"},
        {Qt::Key_VolumeDown, "Audio Volume Down"},
        {Qt::Key_Control, "Control"},
        {Qt::Key_Shift, "Shift"},
        {Qt::Key_Alt, "Alt"},
        {Qt::Key_AltGr, "Alt Graph"},
        {Qt::Key_Meta, "Meta"},
        {Qt::Key_Super_L, "Meta"},
        {Qt::Key_Super_R, "Meta"},
        {Qt::Key_Back, "Go Back"},
        {Qt::Key_MediaPlay, "Media Play Pause"},
        {Qt::Key_MediaTogglePlayPause, "Media Play Pause"},
        {Qt::Key_MediaPause, "Media Pause"},
        {Qt::Key_MediaStop, "Media Stop"},
        {Qt::Key_MediaNext, "Media Track Next"},
        {Qt::Key_MediaPrevious, "Media Track Previous"},
        {Qt::Key_AudioForward, "Media Fast Forward"},
        {Qt::Key_AudioRewind, "Media Rewind"},
    };
    return table;
}

// The label side of keypadToUsage, with the same keys; a key added to one table needs its entry in
// the other, or its usage and its label would describe different keys.
const QHash<int, QString>& keypadNames() {
    static const QHash<int, QString> table = {
        {Qt::Key_Slash, "Numpad Divide"},   {Qt::Key_Asterisk, "Numpad Multiply"},
        {Qt::Key_Minus, "Numpad Subtract"}, {Qt::Key_Plus, "Numpad Add"},
        {Qt::Key_Enter, "Numpad Enter"},    {Qt::Key_Return, "Numpad Enter"},
        {Qt::Key_Period, "Numpad Decimal"}, {Qt::Key_Comma, "Numpad Comma"},
        {Qt::Key_Equal, "Numpad Equal"},
    };
    return table;
}

// Qt::Key_A to Qt::Key_Z have the values of the capital letters 'A' to 'Z', with or without Shift,
// which is what lets the callers do arithmetic on the key and turn it straight into a character.
bool isLetter(int key) {
    return key >= Qt::Key_A && key <= Qt::Key_Z;
}
// Likewise the values of the characters '0' to '9', for the main block and the keypad alike; only
// KeypadModifier tells the two apart.
bool isDigit(int key) {
    return key >= Qt::Key_0 && key <= Qt::Key_9;
}

}  // namespace

// Key code 38, for example, is evdev 30, the A key, and gives 0x00070004. A code without an entry
// in the table gives 0, which sends fromKeyEvent on to the Qt key.
quint32 HidKeyMap::usageFromX11KeyCode(quint32 keyCode) {
    // The subtraction below is unsigned, so a code under 8 would wrap round to a huge number
    // rather than go negative.
    if (keyCode < 8) return 0;
    return evdevToUsage().value(keyCode - 8, 0);
}

// Letters, digits and F-keys run in unbroken ranges and are computed; the remaining keys go
// through the tables, the keypad's first. The result is 0 for a key found nowhere, F25 and above
// included.
quint32 HidKeyMap::usageFromQtKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Both numberings run from A to Z without a gap: Key_C is 2 past Key_A and gives 0x06.
    if (isLetter(key)) return kb(0x04 + (key - Qt::Key_A));
    if (isDigit(key)) {
        // HID puts 0 after 9 on both the main block and the keypad.
        const int n = key - Qt::Key_0;
        // Keypad 7 gives 0x59 + 6 = 0x5F, the same id the evdev table has for KP7.
        if (keypad) return kb(n == 0 ? 0x62 : 0x59 + (n - 1));
        // Main-block 7 gives 0x1E + 6 = 0x24, while 0 takes 0x27, right after the 0x26 of 9.
        return kb(n == 0 ? 0x27 : 0x1E + (n - 1));
    }
    // F5 gives 0x3A + 4 = 0x3E. F12 ends this range at 0x45 and F13 starts again at 0x68, so the
    // F-keys need two ranges.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return kb(0x3A + (key - Qt::Key_F1));
    if (key >= Qt::Key_F13 && key <= Qt::Key_F24) return kb(0x68 + (key - Qt::Key_F13));
    if (keypad) {
        const quint32 u = keypadToUsage().value(key, 0);
        // A keypad key without an entry of its own, such as an arrow, falls through to the main
        // block's usage.
        if (u != 0) return u;
    }
    return qtKeyToUsage().value(key, 0);
}

// Tries the sources from the most to the least specific: computed names, keypad names, key names,
// the typed text, the key's own character and finally Qt's name for the key. The order matters,
// since an earlier source hides what a later one would give.
QString HidKeyMap::labelFor(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Taken from the key and not from the text, so the label is "A" whether the event typed "a",
    // "A" or, with Ctrl held, a control character.
    if (isLetter(key)) return QString(QChar(key));
    if (isDigit(key)) return keypad ? QStringLiteral("Numpad ") + QChar(key) : QString(QChar(key));
    // Goes on to F35 although usages stop at F24: F30 is still labelled "F30" when its usage comes
    // from the vendor page.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return QStringLiteral("F") + QString::number(key - Qt::Key_F1 + 1);
    if (keypad) {
        // Has to come before the text is used: keypad plus would otherwise be labelled "+", just
        // like the main block's.
        const QString name = keypadNames().value(key);
        if (!name.isEmpty()) return name;
    }
    // Names go before the text because Space types a printable blank, which would make an
    // empty-looking label.
    const QString name = keyNames().value(key);
    if (!name.isEmpty()) return name;
    // A printable key of any layout: what it types, upper-cased like the letters.
    if (!text.isEmpty() && text.at(0).isPrint()) return text.toUpper();
    // Qt's special keys start at Key_Escape (0x01000000); below it a key's value is its character
    // code. This gives a label to a character key whose event has no printable text: 0x2C becomes
    // ",".
    if (key > 0 && key < Qt::Key_Escape) return QString(QChar(key)).toUpper();
    // PortableText keeps the name the same whatever language the application is translated into.
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

HidKey HidKeyMap::fromKeyEvent(const QKeyEvent& event) {
    return fromKeyEvent(event, platformGivesX11KeyCodes());
}

// The platform's answer is a parameter here, so both routes can be run on any platform. The usage
// returned is never 0, because the vendor page fills its upper half even for an unknown key.
HidKey HidKeyMap::fromKeyEvent(const QKeyEvent& event, bool scanCodeIsX11KeyCode) {
    HidKey result;
    const int key = event.key();
    // A scan code of 0 means the event carries none.
    if (scanCodeIsX11KeyCode && event.nativeScanCode() != 0)
        result.usage = usageFromX11KeyCode(event.nativeScanCode());
    // Reached both when the scan code was not used and when its key code has no entry in the evdev
    // table.
    if (result.usage == 0) result.usage = usageFromQtKey(key, event.modifiers());
    // Only the low 16 bits of the key fit beside the page: key 0x01000084 becomes 0xFF000084.
    if (result.usage == 0) result.usage = usage(vendorPage, static_cast<quint32>(key) & 0xFFFF);
    // On a French layout the key at the US Q position types A: by scan code its usage stays 0x14,
    // that of Q, while the label reads "A".
    result.label = labelFor(key, event.modifiers(), event.text());
    return result;
}

// Decided by the Qt key alone, so the answer does not depend on the scan code or the platform.
bool HidKeyMap::isGoBack(const QKeyEvent& event) {
    return event.key() == Qt::Key_Back;
}

// The type check turns away releases, so that one stroke is not forwarded a second time when the
// key comes up.
bool HidKeyMap::shouldForward(const QKeyEvent& event) {
    return event.type() == QEvent::KeyPress && !isGoBack(event);
}

// Wayland is matched by prefix because its platform names have variants, such as "wayland-egl".
// Other platforms, offscreen among them, give false and so use the Qt key.
bool HidKeyMap::platformGivesX11KeyCodes() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}
