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
