#pragma once

// Joins the jam tracks to the preset screens at start-up: the track library answers
// for the presets its events use, and the setlist player decides when its notice
// covers the Editor and Presets tabs.
class JamTrackPresetLink {
public:
    // Creates the setlist player (which installs itself as the preset automation state)
    // and fills in the preset list's hooks. Safe to call again after the player was
    // replaced (tests).
    static void install();
};
