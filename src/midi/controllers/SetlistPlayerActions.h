#pragma once

#include <QtGlobal>

// What the jam-track hotkeys ask of the setlist player. The player installs itself
// here; until it does, the hotkeys reach this default, which does nothing (a player
// with no setlist or open track does nothing either).
class SetlistPlayerActions {
public:
    virtual ~SetlistPlayerActions() = default;

    virtual void playPause() {}
    virtual void previous() {}
    virtual void next() {}
    // The play position in milliseconds.
    virtual qint64 position() const { return 0; }
    // The player clamps the position to the track.
    virtual void setPosition(qint64 /*ms*/) {}
    virtual void toggleABRepeat() {}

    // The player in use: the do-nothing default unless one was installed.
    static SetlistPlayerActions& instance();
    // Installs player (not owned); nullptr returns to the default.
    static void setInstance(SetlistPlayerActions* player);
};

// What the looper-record hotkey asks of the tempo trainer: recording a loop over a
// tempo that keeps changing makes no sense, so a running trainer is stopped first.
// The trainer installs itself here; the default never runs.
class TempoTrainerActions {
public:
    virtual ~TempoTrainerActions() = default;

    virtual bool enabled() const { return false; }
    virtual void setEnabled(bool /*on*/) {}

    static TempoTrainerActions& instance();
    static void setInstance(TempoTrainerActions* trainer);
};
