#pragma once

#include <QString>
#include <optional>
#include <utility>

// The 36 actions a controller input can be bound to. The controller file stores an
// action by its name ("HotkeyControl." followed by the value name), never by number,
// but the order is the order of the setup pages.
enum class HotkeyControl {
    PreviousChannel,
    NextChannel,
    ChannelByIndex,
    EffectSlotEnable,
    EffectSlotDisable,
    EffectSlotToggle,
    ParameterSet,
    DelayTapTempo,
    MasterVolumeSet,
    EffectDecrement,
    EffectIncrement,
    DrumsStartStop,
    DrumsVolume,
    DrumsTempoMinus1,
    DrumsTempoPlus1,
    DrumsTempoMinus5,
    DrumsTempoPlus5,
    DrumsTempoTap,
    DrumsPreviousStyle,
    DrumsNextStyle,
    LooperRecord,
    LooperStop,
    LooperClear,
    LooperUndoRedo,
    LooperLevel,
    JamTracksPlayPause,
    JamTracksPreviousTrack,
    JamTracksNextTrack,
    JamTracksRewind,
    JamTracksFF,
    JamTracksABRepeat,
    PreviousPresetGlobal,
    NextPresetGlobal,
    PreviousPresetCategory,
    NextPresetCategory,
    ToggleTuner,
};

constexpr int kHotkeyControlCount = 36;

// The setup page that offers an action.
enum class HotkeyCategory {
    Channels,
    EffectSlots,
    EffectParameters,
    Drums,
    JamTracks,
    Looper,
    Misc
};

// What a controller is; it picks the tile icon and keeps value hotkeys off the keyboard.
enum class ControllerType { Hid = 0, MidiUsb = 1, MidiBle = 2 };

// Facts about an action that the pages and the matching rules share.
class HotkeyLabel {
public:
    // The value name, "NextChannel".
    static QString name(HotkeyControl control);
    // The stored form, "HotkeyControl.NextChannel".
    static QString storedName(HotkeyControl control);
    // The action a stored name gives; none for a name that is no action.
    static std::optional<HotkeyControl> fromStoredName(const QString& text);

    // Value hotkeys take the position of a knob or pedal and match any position of it.
    static bool sliderMode(HotkeyControl control);
    // Row text of the actions whose pages list them by range ("Start/Stop"); empty for
    // the others, whose pages build their own rows.
    static QString label(HotkeyControl control);
    static HotkeyCategory category(HotkeyControl control);
    // The actions a range-built page lists, first and last; none for the other pages.
    static std::optional<std::pair<HotkeyControl, HotkeyControl>> range(HotkeyCategory category);
};
