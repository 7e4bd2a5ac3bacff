#pragma once

#include "UI/utils/HidKeyMap.h"

// Where the main screen hands every forwarded key-down: the remote-control subsystem
// turns the key's HID usage and label into a hotkey press. Tests install a receiver of
// their own.
class HidKeySink {
public:
    virtual ~HidKeySink() = default;
    // True when the key was taken: it ran a hotkey, or the learn dialog has it.
    virtual bool onHIDData(const HidKey& key) = 0;

    // The receiver in use: the controller manager unless one was installed.
    static HidKeySink& instance();
    // Installs sink (not owned); nullptr returns to the default.
    static void setInstance(HidKeySink* sink);
};
