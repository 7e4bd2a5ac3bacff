#pragma once

#include "support/SimulatedPlugProAmp.h"

// A Rodava Zedu RuDO or Radozi 8VE ZeVU: the Rodu Vod kind of amplifier with the MkII
// differences. It has no firmware reply (the common simulation refuses the request),
// keeps no effect chain, and reports its tuner on control changes 112 to 115.
class SimulatedLiteMk2Amp : public SimulatedPlugProAmp {
public:
    using SimulatedPlugProAmp::SimulatedPlugProAmp;

    // A tuner reading on the MkII control changes: note 113, string 114, pitch 115.
    void tunerReading(int note, int string, int pitch);
    // The tuner state control change (112).
    void tunerState(int value);
};
