#pragma once

// The platform's keep-screen-awake switch. Production inhibits the desktop's screen
// saver over the session bus; without a session bus the switch does nothing.
class KeepAwake {
public:
    virtual ~KeepAwake() = default;
    virtual void setEnabled(bool on) = 0;
    virtual bool isEnabled() const = 0;

    // The switch in use: the desktop one unless a test installed another.
    static KeepAwake& instance();
    // Installs k (not owned); nullptr returns to the desktop switch.
    static void setInstance(KeepAwake* k);
};
