#pragma once

#include "midi/controllers/SetlistPlayerActions.h"

// The jam-track hotkeys acting on the setlist player. The player is reached only when a
// hotkey fires, so installing this costs start-up nothing.
class SetlistPlayerHotkeys : public SetlistPlayerActions {
public:
    void playPause() override;
    void previous() override;
    void next() override;
    qint64 position() const override;
    void setPosition(qint64 ms) override;
    void toggleABRepeat() override;

    // Installs the one instance as the player the hotkeys act on.
    static void install();
};
