// The Vorove Dadu / Roduze Vuz side of the simulated amplifier: the replies of the legacy
// system-exclusive family with product byte 0x30, and what the amplifier does with the
// control changes it receives (they edit the current channel's payload and the USB
// settings, as the amplifier's own knobs would). The amplifier's generation follows its
// firmware number: above 20 it runs the second-generation effect lists.
#include <cmath>
#include <map>

#include "support/SimulatedAmp.h"

namespace {

int at(const QByteArray& b, int i) {
    return i < b.size() ? quint8(b[i]) : -1;
}

// A 7-bit control value as the amplifier files it: 0..100 in the payload.
int percent(int v) {
    return int(std::lround(v * 100.0 / 127.0));
}

}  // namespace

bool SimulatedAmp::handlePlugAir(const QByteArray& p) {
    if (isLegacyFirmwareRequest(p)) {
        reply(p, withHeader({0xF0, 0x00, 0x11, 0x22, _config.productVID, 0x00, 0x10,
                             _config.firmwareNumber, 0x80, 0xF7}));
        return true;
    }
    if (isLegacyCommand(p, 6)) {
        const int channel = at(p, 10);
        if (channel < _config.channelCount) {
            for (const QByteArray& r : presetReplies(channel)) reply(p, r);
        }
        return true;
    }
    if (isLegacyCommand(p, 22)) {
        // a[4] channel, a[10] Bluetooth EQ, a[12] eco mode.
        reply(p, withHeader({0xF0, 23, 0, 0, _currentChannel, 0, 0, 0, 0, 0, _settings.btEq, 0,
                             _settings.ecoMode ? 1 : 0, 0x80, 0xF7}));
        return true;
    }
    if (isLegacyCommand(p, 5)) {
        switch (at(p, 10)) {
            case 0x40:
                _settings.btEq = at(p, 12);
                return true;
            case 0x41:
                _settings.ecoMode = at(p, 11) != 0;
                return true;
            case 0x42:
                reply(p, legacyReply(5, {0x42, _config.batteryLevel, 0, 0, 0}));
                return true;
            case 0x43:
                reply(p, legacyReply(5, {0x43, _settings.usbMode, _settings.usbInput,
                                         _settings.usbOutput}));
                return true;
            default:
                return false;
        }
    }
    return false;
}

void SimulatedAmp::plugAirControl(int cc, int v) {
    switch (cc) {
        case 7:
            _settings.usbInput = percent(v);
            return;
        case 46:
            _settings.usbMode = v;
            return;
        case 47:
            _settings.usbOutput = percent(v);
            return;
        default:
            break;
    }
    NuxData& d = _payloads.at(size_t(_currentChannel));
    if (d.size() < 40) return;
    // Effect choice and slot switch of each slot: control number to payload byte.
    static const std::map<int, int> selection = {{12, 4},  {75, 9},  {71, 17},
                                                 {58, 20}, {88, 25}, {37, 30}};
    static const std::map<int, int> enable = {{22, 0},  {84, 3},  {102, 8}, {101, 16},
                                              {56, 19}, {28, 24}, {36, 29}};
    if (const auto it = selection.find(cc); it != selection.end()) {
        d[size_t(it->second)] = std::uint8_t(v & 0x3F);
        return;
    }
    if (const auto it = enable.find(cc); it != enable.end()) {
        d[size_t(it->second)] = v ? 127 : 0;
        return;
    }
    const bool second = _config.firmwareNumber > 20;
    const int efx = d[4], amp = d[9], mod = d[20], reverb = d[30];
    int byte = -1;
    bool raw = false;  // switch parameters keep the control value as it is
    switch (cc) {
        case 23:
            byte = 1;
            break;
        case 24:
            byte = 2;
            break;
        case 21:
            byte = 5;
            raw = efx == 0 || (second && efx == 6);
            break;  // Touch Wah type, Katana boost
        case 17:
            byte = 6;
            break;
        case 10:
            byte = 7;
            raw = efx == 1;
            break;  // Uni Vibe mode
        case 79:
            byte = 10;
            raw = second && amp == 10;
            break;  // Starlift contour
        case 81:
            byte = 11;
            break;
        case 13:
            byte = 12;
            break;
        case 14:
            byte = 13;
            break;
        case 15:
            byte = 14;
            break;
        case 80:
            byte = 15;
            raw = second && (amp == 0 || amp == 2);
            break;  // bright
        case 11:
            byte = 18;
            break;
        case 51:
            byte = 21;
            break;
        case 52:
            byte = 22;
            break;
        case 55:
            byte = 23;
            raw = mod == 4;
            break;  // U-Vibe mode
        case 30:
            byte = 26;
            break;
        case 31:
            byte = 27;
            break;
        case 85:
            byte = 28;
            break;
        case 86:
            byte = 31;
            break;
        // The first generation's room, hall, plate and shimmer keep their mix on byte 33.
        case 87:
            byte = (!second && reverb != 3) ? 33 : 32;
            break;
        case 34:
            byte = second ? 33 : 32;
            break;
        default:
            return;
    }
    d[size_t(byte)] = std::uint8_t(raw ? v : percent(v));
}
