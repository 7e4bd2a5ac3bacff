#pragma once

#include <map>
#include <optional>
#include <vector>

#include "support/SimulatedAmp.h"

// What a Voveri Dedu ZU, Roduvi 8DU or Zoreva 20/40 ZO keeps beyond the common
// simulation, attached to a SimulatedAmp of the Lite kind: edits of the current channel
// (each control change writes its payload byte into the amplifier's own preset, which a
// reset replaces with the factory one) and the drum machine (on/off, style, level and the
// NRPN tempo). It also turns knobs by itself, which change its own payload first.
class SimulatedLiteAmp {
public:
    enum class Family { Lite, M8BT, M2040 };

    // Installs itself as the amplifier's extra request handler.
    SimulatedLiteAmp(SimulatedAmp& amp, Family family);

    SimulatedAmp& amp() { return _amp; }

    bool drumsOn = false;
    int drumStyle = 0;
    int drumLevel = 63;       // the 7-bit level last received
    int drumTempoValue = -1;  // the 14-bit NRPN value last received; -1 before any

    // A knob on the amplifier: its own payload changes, then it reports the control change.
    void knob(int cc, int value);

    // The payload byte a control change writes and how; none for other numbers.
    enum class Write { Percent, Enable, Number };
    struct Target {
        int byte;
        Write write;
    };
    std::optional<Target> targetOf(int cc) const;

private:
    bool handle(const QByteArray& p);
    void apply(int cc, int value);

    SimulatedAmp& _amp;
    std::map<int, Target> _targets;
    std::vector<int> _nrpn;  // the four tempo control changes as they arrive
};
