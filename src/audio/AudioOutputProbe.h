#pragma once

#include <functional>

// Whether the computer has an audio output to play to. Without one the player still
// runs (its clock keeps time with nothing to hear), so pages whose point is the sound
// ask first and say so.
class AudioOutputProbe {
public:
    static bool available();
    // Replaces the system's answer; an empty function returns to it.
    static void setForTests(std::function<bool()> probe);
};
