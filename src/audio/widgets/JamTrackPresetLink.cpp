/*
 * Fills the preset screens' hooks with lambdas that look up the track library or the automation
 * state anew on each call, so none of them holds a pointer to a player that may be replaced.
 */
#include "audio/widgets/JamTrackPresetLink.h"

#include "UI/pages/presets/JamTrackPresetHooks.h"
#include "UI/widgets/presets/TrackEventsBlockInfo.h"
#include "audio/setlist_player/SetlistPlayerState.h"
#include "audio/trackdata/TrackData.h"

void JamTrackPresetLink::install() {
    JamTrackPresetHooks& hooks = JamTrackPresetHooks::instance();
    hooks.isPresetInUse = [](const QString& uuid) {
        return TrackData::instance().isPresetInUse(uuid);
    };
    hooks.removePresetInstances = [](const QString& uuid) {
        TrackData::instance().removePresetInstances(uuid);
    };
    hooks.removeMultiplePresetsInstances = [](const QStringList& uuids) {
        TrackData::instance().removeMultiplePresetsInstances(uuids);
    };
    // Asked of whichever player is installed when the list rebuilds.
    hooks.presetChangesDriven = [] {
        // Without an installed state the answer is false, so the list acts as if nothing drove the
        // presets.
        const PresetAutomationState* state = PresetAutomationState::instance();
        return state && state->drivesParameters();
    };
    hooks.createNotice = [](QWidget* covered, std::function<void()> onBypass) -> QWidget* {
        return new TrackEventsBlockInfo(covered, std::move(onBypass));
    };

    // The unique connection keeps a repeated install() with the same player from notifying the
    // hooks twice per change.
    SetlistPlayerState& player = SetlistPlayerState::instance();
    // The connection ends with the player or the hooks, whichever goes first.
    QObject::connect(&player, &SetlistPlayerState::changed, &hooks,
                     &JamTrackPresetHooks::notifyPlayerChanged, Qt::UniqueConnection);
}
