/*
 * Plays the amplifier's side of preset edits and drum settings for the Lite kind. Each control
 * change the program sends reaches handle(), which either keeps it as drum state or passes it to
 * apply(), where a table chosen by family picks one byte of the current channel's payload. Knob
 * turns go through the same apply(), so both directions scale values alike. handle() returns false
 * on every path, so the common simulation sees each packet as well. The drum tempo is spread over
 * four control changes that must arrive in order, and _nrpn carries them from one call to the
 * next.
 */
#include "support/SimulatedLiteAmp.h"

#include <cmath>

namespace {

// Gives the byte as 0..255, since a plain char could turn 0xB0 negative, and -1 past the end,
// which no real byte can equal.
int at(const QByteArray& b, int i) {
    return i < b.size() ? quint8(b[i]) : -1;
}

using Write = SimulatedLiteAmp::Write;
using Target = SimulatedLiteAmp::Target;

// Control change number to payload byte, per family (the gate is shared).
std::map<int, Target> targets(SimulatedLiteAmp::Family family) {
    std::map<int, Target> t{{22, {0, Write::Enable}}, {23, {1, Write::Percent}}};
    switch (family) {
        case SimulatedLiteAmp::Family::Lite:
            t.insert({{24, {2, Write::Percent}},
                      {13, {7, Write::Percent}},
                      {15, {8, Write::Percent}},
                      {14, {12, Write::Percent}},
                      {56, {13, Write::Enable}},
                      {58, {14, Write::Number}},
                      {51, {15, Write::Percent}},
                      {52, {16, Write::Percent}},
                      {57, {18, Write::Enable}},
                      {61, {19, Write::Number}},
                      {30, {24, Write::Percent}},
                      {31, {25, Write::Percent}},
                      {85, {26, Write::Percent}},
                      {86, {21, Write::Percent}},
                      {87, {22, Write::Percent}}});
            break;
        case SimulatedLiteAmp::Family::M8BT:
            t.insert({{24, {2, Write::Percent}},
                      {13, {7, Write::Percent}},
                      {15, {8, Write::Percent}},
                      {14, {12, Write::Percent}},
                      {79, {34, Write::Percent}},
                      {81, {35, Write::Percent}},
                      {56, {13, Write::Enable}},
                      {58, {14, Write::Number}},
                      {51, {15, Write::Percent}},
                      {52, {16, Write::Percent}},
                      {28, {33, Write::Enable}},
                      {88, {23, Write::Number}},
                      {30, {24, Write::Percent}},
                      {31, {25, Write::Percent}},
                      {85, {26, Write::Percent}},
                      {36, {32, Write::Enable}},
                      {37, {20, Write::Number}},
                      {86, {21, Write::Percent}},
                      {87, {22, Write::Percent}}});
            break;
        // The same control number can land on another byte here: 56 writes byte 13 in the other
        // two families but byte 10 in this one.
        case SimulatedLiteAmp::Family::M2040:
            t.insert({{79, {5, Write::Percent}},
                      {81, {6, Write::Percent}},
                      {103, {7, Write::Percent}},
                      {104, {8, Write::Percent}},
                      {105, {9, Write::Percent}},
                      {56, {10, Write::Enable}},
                      {58, {11, Write::Number}},
                      {51, {12, Write::Percent}},
                      {52, {13, Write::Percent}},
                      {28, {15, Write::Enable}},
                      {88, {16, Write::Number}},
                      {30, {17, Write::Percent}},
                      {31, {18, Write::Percent}},
                      {85, {19, Write::Percent}},
                      {36, {20, Write::Enable}},
                      {37, {21, Write::Number}},
                      {86, {22, Write::Percent}},
                      {87, {24, Write::Percent}}});
            break;
    }
    return t;
}

}  // namespace

SimulatedLiteAmp::SimulatedLiteAmp(SimulatedAmp& amp, Family family)
    : _amp(amp), _targets(targets(family)) {
    // The handler captures this, so the object must stay at its address for as long as the
    // amplifier can deliver writes.
    _amp.setExtraHandler([this](SimulatedAmp&, const QByteArray& p) { return handle(p); });
}

// The answer depends on the family given at construction: 79 has a target for M8BT and M2040 but
// none for Lite.
std::optional<Target> SimulatedLiteAmp::targetOf(int cc) const {
    const auto it = _targets.find(cc);
    if (it == _targets.end()) return std::nullopt;
    return it->second;
}

void SimulatedLiteAmp::apply(int cc, int value) {
    const std::optional<Target> target = targetOf(cc);
    // A number outside the family's table changes no payload byte.
    if (!target) return;
    const int channel = _amp.currentChannel();
    NuxData data = _amp.payload(channel);
    switch (target->write) {
        case Write::Percent:
            // Scales 0..127 to 0..100 with rounding: 127 gives 100, and 63 and 64 both give 50.
            data[size_t(target->byte)] = std::uint8_t(std::lround(value / 127.0 * 100.0));
            break;
        case Write::Enable:
            // Any positive value is stored as 127, so a 1 from the program does not stay a 1.
            data[size_t(target->byte)] = value > 0 ? 127 : 0;
            break;
        case Write::Number:
            data[size_t(target->byte)] = std::uint8_t(value);
            break;
    }
    // An edit, not new factory content: a reset still brings back the factory presets.
    _amp.editPayload(channel, data);
}

bool SimulatedLiteAmp::handle(const QByteArray& p) {
    if (!SimulatedAmp::isControlChange(p)) return false;
    const int cc = at(p, 3), value = at(p, 4);
    switch (cc) {
        case 122:
            drumsOn = value > 0;
            return false;
        case 123:
            drumStyle = value;
            return false;
        case 125:
            drumLevel = value;
            return false;
        case 98:
            // Control 98 starts a new sequence and drops whatever was left of an unfinished one.
            _nrpn = {value};
            return false;
        case 99:
        case 6:
            _nrpn.push_back(value);
            return false;
        // Control 38 ends the sequence. The values 6, 38, 1, 10 sent on 98, 99, 6 and 38 give 1 *
        // 128 + 10 = 138.
        case 38:
            _nrpn.push_back(value);
            // Parameter 6/38, then the 14-bit value, MSB first.
            if (_nrpn.size() == 4 && _nrpn[0] == 6 && _nrpn[1] == 38)
                drumTempoValue = _nrpn[2] * 128 + _nrpn[3];
            // Cleared even when the parameter was not the tempo, so leftovers cannot count towards
            // the next sequence.
            _nrpn.clear();
            return false;
        case 127:
            return false;  // the common simulation stores and resets
        default:
            apply(cc, value);
            return false;  // the common handler records the value too
    }
}

// A control without a payload byte is still reported, it just edits nothing.
void SimulatedLiteAmp::knob(int cc, int value) {
    apply(cc, value);
    _amp.turnKnob(cc, value);
}
