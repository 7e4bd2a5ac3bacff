/*
 * Sends tuner readings and state straight through turnKnob(), bypassing knob() and its payload
 * write.
 */
#include "support/SimulatedLiteMk2Amp.h"

void SimulatedLiteMk2Amp::tunerReading(int note, int string, int pitch) {
    amp().turnKnob(113, note);
    amp().turnKnob(114, string);
    amp().turnKnob(115, pitch);
}

void SimulatedLiteMk2Amp::tunerState(int value) {
    amp().turnKnob(112, value);
}
