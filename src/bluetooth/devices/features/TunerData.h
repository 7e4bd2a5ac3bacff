#pragma once

#include "bluetooth/devices/features/TunerMode.h"

// The tuner state of the amplifier, filled by the protocol and shown by the tuner page.
struct TunerData {
    bool muted = false;
    int note = 0;             // index into the tuner page's note names
    int string = 0;           // detected string; 0 = none
    int pitch = 0;            // 0..100, 50 in tune
    int referencePitch = 10;  // 0..20 for 430..450 Hz
    TunerMode tunerMode = TunerMode::guitarStandard;

    // Forgets the detection (note, string, pitch); the settings stay.
    void clear() {
        note = 0;
        string = 0;
        pitch = 0;
    }
};
