/*
 * Passes each hotkey action to the shared setlist player, looked up anew on every call so that no
 * pointer to it is kept.
 */
#include "audio/setlist_player/SetlistPlayerHotkeys.h"

#include "audio/setlist_player/SetlistPlayerState.h"

void SetlistPlayerHotkeys::playPause() {
    SetlistPlayerState::instance().playPause();
}

void SetlistPlayerHotkeys::previous() {
    SetlistPlayerState::instance().previous();
}

void SetlistPlayerHotkeys::next() {
    SetlistPlayerState::instance().next();
}

qint64 SetlistPlayerHotkeys::position() const {
    // The player counts microseconds, the hotkeys milliseconds: 2500900 gives 2500.
    return SetlistPlayerState::instance().positionUs / 1000;
}

void SetlistPlayerHotkeys::setPosition(qint64 ms) {
    SetlistPlayerState::instance().setPosition(ms);
}

void SetlistPlayerHotkeys::toggleABRepeat() {
    SetlistPlayerState::instance().toggleABRepeat();
}

void SetlistPlayerHotkeys::install() {
    // Static because setInstance is given its address, which must stay valid after install
    // returns.
    static SetlistPlayerHotkeys hotkeys;
    SetlistPlayerActions::setInstance(&hotkeys);
}
