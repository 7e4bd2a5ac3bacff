#pragma once

#include <QString>
#include <Qt>
#include <QtGlobal>

class QKeyEvent;

// A key press as the remote-control subsystem sees it: the physical key's USB HID
// usage (usage page in the upper 16 bits, usage id in the lower 16) and the label of
// the key the layout produces. Hotkey assignments store the usage, so a key keeps
// its assignment across keyboard layouts, while the label is what the user reads.
struct HidKey {
    quint32 usage = 0;
    QString label;
};

// Turns key events into HidKey. The physical key is read from the native scan code
// where the platform gives an X11/evdev key code (xcb, wayland); offscreen and
// synthesised events carry no scan code, so the Qt::Key (read on a US layout) is
// the fallback. Pure functions: no state, no core dependency.
class HidKeyMap {
public:
    static constexpr quint32 keyboardPage = 0x07;
    static constexpr quint32 consumerPage = 0x0C;
    // Keys with no HID usage get a code on a vendor-defined page, so that two such
    // keys never share a hotkey.
    static constexpr quint32 vendorPage = 0xFF00;

    static constexpr quint32 usage(quint32 page, quint32 id) { return (page << 16) | id; }

    // The usage of an X11 key code (evdev code + 8), or 0 when the key has none.
    static quint32 usageFromX11KeyCode(quint32 keyCode);
    // The usage of a Qt key; KeypadModifier selects the numeric keypad. 0 when none.
    static quint32 usageFromQtKey(int key, Qt::KeyboardModifiers modifiers);
    // The label of a key: "A", "7", "Enter", "Escape", "Space", "F5", "Arrow Up", ...;
    // text is the event's text, used for printable keys of other layouts.
    static QString labelFor(int key, Qt::KeyboardModifiers modifiers, const QString& text);

    // Uses the scan code when the running platform gives X11 key codes.
    static HidKey fromKeyEvent(const QKeyEvent& event);
    static HidKey fromKeyEvent(const QKeyEvent& event, bool scanCodeIsX11KeyCode);

    // The back-navigation key is never a hotkey.
    static bool isGoBack(const QKeyEvent& event);
    // Key-downs (first presses and auto-repeats alike) other than Go Back.
    static bool shouldForward(const QKeyEvent& event);
    // True when the running platform's native scan codes are X11 key codes.
    static bool platformGivesX11KeyCodes();
};
