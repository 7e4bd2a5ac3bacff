#pragma once

#include <QString>
#include <functional>

// The platform's keep-screen-awake switch. Production inhibits the desktop's screen
// saver over the session bus; without a session bus the switch does nothing.
class KeepAwake {
public:
    virtual ~KeepAwake() = default;
    virtual void setEnabled(bool on) = 0;
    virtual bool isEnabled() const = 0;
    // Why the screen is not kept on although it is wanted (no desktop bus, the screen
    // saver service refused); empty while it is kept on, not wanted or still being asked.
    virtual QString refusal() const { return {}; }
    // Told, on the event loop, whenever the refusal changes.
    void setOnRefusalChanged(std::function<void()> f) { _onRefusalChanged = std::move(f); }

    // The switch in use: the desktop one unless a test installed another.
    static KeepAwake& instance();
    // Installs k (not owned); nullptr returns to the desktop switch.
    static void setInstance(KeepAwake* k);

protected:
    void notifyRefusalChanged() {
        if (_onRefusalChanged) _onRefusalChanged();
    }

private:
    std::function<void()> _onRefusalChanged;
};
