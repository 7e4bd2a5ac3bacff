#pragma once

// The looper state reported by the amplifier.
struct LooperData {
    int loopState = 0;        // low four bits of the state byte
    int loopUndoState = 0;    // bits 4 and 5; 2 means redo is offered
    int loopRecordMode = 0;   // 0 normal, 1 automatic recording
    double loopLevel = 50.0;  // playback level 0..100
};
