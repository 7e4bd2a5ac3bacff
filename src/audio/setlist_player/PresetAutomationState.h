#pragma once

#include <functional>
#include <map>

// What the Editor and Presets tabs need to know of the setlist player: whether a track
// plays whose events load presets into the amplifier, and how to stop that. The jam-track
// player implements it and installs itself; until then there is no player, and nothing
// drives the parameters.
class PresetAutomationState {
public:
    using Listener = std::function<void()>;

    virtual ~PresetAutomationState() = default;

    // The player is playing.
    virtual bool isPlaying() const = 0;
    // A track is open (it has an automation controller).
    virtual bool hasAutomation() const = 0;
    // The open track has preset events that are not bypassed.
    virtual bool presetChangeEventsAvailable() const = 0;
    // Ignores the open track's preset events until another track is opened.
    virtual void bypassPresetChanges() = 0;

    // True while the editor must be covered: playing, and either no track is open or the
    // open track still changes presets.
    bool drivesParameters() const {
        return isPlaying() && (!hasAutomation() || presetChangeEventsAvailable());
    }

    // Listeners hear every change of the state above.
    int addListener(Listener listener) {
        _listeners[++_nextId] = std::move(listener);
        return _nextId;
    }
    void removeListener(int id) { _listeners.erase(id); }

    // The player in use, or nullptr; not owned.
    static PresetAutomationState* instance() { return slot(); }
    static void setInstance(PresetAutomationState* state) { slot() = state; }

protected:
    void notifyListeners() {
        const auto copy = _listeners;
        for (const auto& [id, listener] : copy)
            if (_listeners.count(id)) listener();
    }

private:
    static PresetAutomationState*& slot() {
        static PresetAutomationState* state = nullptr;
        return state;
    }
    std::map<int, Listener> _listeners;
    int _nextId = 0;
};
