#pragma once

#include "UI/utils/HidKeyMap.h"

// Where the main screen hands every forwarded key-down: the remote-control subsystem
// turns the key's HID usage and label into a hotkey press. Until a receiver is
// installed the keys are only printed.
class HidKeySink {
public:
    virtual ~HidKeySink() = default;
    virtual void onHIDData(const HidKey& key) = 0;

    // The receiver in use: the printing default unless one was installed.
    static HidKeySink& instance();
    // Installs sink (not owned); nullptr returns to the default.
    static void setInstance(HidKeySink* sink);
};
