/*
 * Answers questions about controller actions from one constant table whose row number is the
 * action's enum value. Name, slider flag, label and category are lookups through info(), while
 * storedName() adds the file prefix and fromStoredName() strips it and searches the table for the
 * rest. range() does not read the table: it names the first and last action itself and so depends
 * on the enum order.
 */
#include "midi/controllers/HotkeyControl.h"

namespace {

// A new action needs its row at the same position as its enum value, and kHotkeyControlCount
// raised. With the count raised but a row missing, the last row is zero-filled and its name is
// null.
struct ControlInfo {
    // Part of the controller file format: after a rename, entries stored under the old name no
    // longer resolve.
    const char* name;
    HotkeyCategory category;
    bool slider;
    const char* label;
};

using C = HotkeyCategory;

// In HotkeyControl order.
constexpr ControlInfo kControls[kHotkeyControlCount] = {
    {"PreviousChannel", C::Channels, false, ""},
    {"NextChannel", C::Channels, false, ""},
    {"ChannelByIndex", C::Channels, false, ""},
    {"EffectSlotEnable", C::EffectSlots, false, ""},
    {"EffectSlotDisable", C::EffectSlots, false, ""},
    {"EffectSlotToggle", C::EffectSlots, false, ""},
    {"ParameterSet", C::EffectParameters, true, ""},
    {"DelayTapTempo", C::EffectParameters, false, ""},
    {"MasterVolumeSet", C::EffectParameters, true, ""},
    {"EffectDecrement", C::EffectSlots, false, ""},
    {"EffectIncrement", C::EffectSlots, false, ""},
    {"DrumsStartStop", C::Drums, false, "Start/Stop"},
    {"DrumsVolume", C::Drums, true, "Volume"},
    {"DrumsTempoMinus1", C::Drums, false, "Tempo -1"},
    {"DrumsTempoPlus1", C::Drums, false, "Tempo +1"},
    {"DrumsTempoMinus5", C::Drums, false, "Tempo -5"},
    {"DrumsTempoPlus5", C::Drums, false, "Tempo +5"},
    {"DrumsTempoTap", C::Drums, false, "Tap Tempo"},
    {"DrumsPreviousStyle", C::Drums, false, "Previous Style"},
    {"DrumsNextStyle", C::Drums, false, "Next Style"},
    {"LooperRecord", C::Looper, false, "Record/Play/Overdub"},
    {"LooperStop", C::Looper, false, "Stop"},
    {"LooperClear", C::Looper, false, "Clear"},
    {"LooperUndoRedo", C::Looper, false, "Undo/Redo"},
    {"LooperLevel", C::Looper, true, "Level"},
    {"JamTracksPlayPause", C::JamTracks, false, "Play/Pause"},
    {"JamTracksPreviousTrack", C::JamTracks, false, "Previous Track"},
    {"JamTracksNextTrack", C::JamTracks, false, "Next Track"},
    {"JamTracksRewind", C::JamTracks, false, "Rewind"},
    {"JamTracksFF", C::JamTracks, false, "Fast Forward"},
    {"JamTracksABRepeat", C::JamTracks, false, "A-B Repeat"},
    {"PreviousPresetGlobal", C::Channels, false, ""},
    {"NextPresetGlobal", C::Channels, false, ""},
    {"PreviousPresetCategory", C::Channels, false, ""},
    {"NextPresetCategory", C::Channels, false, ""},
    {"ToggleTuner", C::Misc, false, "Toggle Tuner"},
};

// A value outside the enum reads row 0, PreviousChannel, instead of memory past the table.
const ControlInfo& info(HotkeyControl control) {
    const int i = static_cast<int>(control);
    return kControls[(i >= 0 && i < kHotkeyControlCount) ? i : 0];
}

const QString& prefix() {
    static const QString p = QStringLiteral("HotkeyControl.");
    return p;
}

}  // namespace

QString HotkeyLabel::name(HotkeyControl control) {
    return QString::fromLatin1(info(control).name);
}

QString HotkeyLabel::storedName(HotkeyControl control) {
    return prefix() + name(control);
}

// The match is exact and case-sensitive. "HotkeyControl.NextChannel" loses its 14-character
// prefix, and "NextChannel" is found in row 1, which is cast back to the action.
std::optional<HotkeyControl> HotkeyLabel::fromStoredName(const QString& text) {
    if (!text.startsWith(prefix())) return std::nullopt;
    const QStringView rest = QStringView(text).mid(prefix().size());
    for (int i = 0; i < kHotkeyControlCount; ++i)
        if (rest == QLatin1String(kControls[i].name)) return static_cast<HotkeyControl>(i);
    return std::nullopt;
}

bool HotkeyLabel::sliderMode(HotkeyControl control) {
    return info(control).slider;
}

QString HotkeyLabel::label(HotkeyControl control) {
    return QString::fromUtf8(info(control).label);
}

HotkeyCategory HotkeyLabel::category(HotkeyControl control) {
    return info(control).category;
}

// Both ends are included: Drums runs from 11 to 19, nine actions. An action inserted between two
// ends joins that page.
std::optional<std::pair<HotkeyControl, HotkeyControl>> HotkeyLabel::range(HotkeyCategory category) {
    switch (category) {
        case HotkeyCategory::Drums:
            return std::pair{HotkeyControl::DrumsStartStop, HotkeyControl::DrumsNextStyle};
        case HotkeyCategory::Looper:
            return std::pair{HotkeyControl::LooperRecord, HotkeyControl::LooperLevel};
        case HotkeyCategory::JamTracks:
            return std::pair{HotkeyControl::JamTracksPlayPause, HotkeyControl::JamTracksABRepeat};
        case HotkeyCategory::Misc:
            return std::pair{HotkeyControl::ToggleTuner, HotkeyControl::ToggleTuner};
        // Channels could not be one pair: its actions sit at 0 to 2 and 31 to 34. EffectSlots is
        // split too, at 3 to 5 and 9 to 10.
        default:
            return std::nullopt;
    }
}
