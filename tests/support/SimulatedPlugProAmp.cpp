/*
 * Answers the requests and keeps the edits that the common simulation leaves to this kind of
 * amplifier. handle() sorts each packet: control changes go to onControl(), while commands are
 * answered from the public fields and the current channel's payload, or stored into them.
 * Returning true ends the handling here, and false lets the common simulation process the packet
 * too. The methods for changes made on the amplifier work the other way, updating the state where
 * they have one and then sending a report or notice.
 */
#include "support/SimulatedPlugProAmp.h"

namespace {

int at(const QByteArray& b, int i) {
    return i < b.size() ? quint8(b[i]) : -1;
}

constexpr int kChainByte = 89;
constexpr int kVolumeByte = 84;

}  // namespace

SimulatedPlugProAmp::SimulatedPlugProAmp(SimulatedAmp& amp) : _amp(amp) {
    _amp.setExtraHandler([this](SimulatedAmp&, const QByteArray& p) { return handle(p); });
}

// The payload must reach at least byte 97, because nine entries are read without a check.
std::vector<int> SimulatedPlugProAmp::chain(int channel) const {
    const NuxData& data = _amp.payload(channel);
    return std::vector<int>(data.begin() + kChainByte, data.begin() + kChainByte + 9);
}

// Each slot's control changes sit at a fixed distance from their payload bytes.
int SimulatedPlugProAmp::payloadByteOfControl(int cc) {
    if (cc >= 1 && cc <= 9) return cc;         // effect number and on/off
    // The distance grows by one from block to block, from 2 here to 10 for the cabinet and 11 for
    // the volume: 13 writes byte 15, 64 writes byte 73 and 73 writes byte 84.
    if (cc >= 13 && cc <= 16) return cc + 2;   // compressor
    if (cc >= 17 && cc <= 21) return cc + 3;   // EFX
    if (cc >= 23 && cc <= 28) return cc + 4;   // amplifier
    if (cc >= 31 && cc <= 41) return cc + 5;   // EQ
    if (cc == 43 || cc == 44) return cc + 6;   // gate
    if (cc >= 47 && cc <= 50) return cc + 7;   // modulation
    if (cc >= 53 && cc <= 56) return cc + 8;   // delay
    if (cc >= 61 && cc <= 64) return cc + 9;   // reverb
    if (cc >= 68 && cc <= 70) return cc + 10;  // cabinet
    if (cc == 73) return kVolumeByte;          // channel volume
    // Numbers in the gaps, such as 12 or 22, end here, and onControl() then treats them as
    // settings.
    return -1;
}

std::vector<int> SimulatedPlugProAmp::encodeName(const QString& name) {
    // Two 7-bit characters in three bytes; the top bit of the first is spread over two.
    std::vector<int> out;
    for (int i = 0; i < name.size(); i += 2) {
        const int c1 = name[i].unicode() & 0x7F;
        // "AB" is 65 and 66: 65 becomes 1 and 2, and 66 follows whole, giving 1, 2, 66. Each
        // output byte stays within 7 bits.
        out.push_back((c1 >> 6) & 1);
        out.push_back((c1 & 0x3F) << 1);
        // With an odd length the last character adds only its two bytes.
        if (i + 1 < name.size()) out.push_back(name[i + 1].unicode() & 0x7F);
    }
    return out;
}

bool SimulatedPlugProAmp::onControl(int cc, int value) {
    const int byte = payloadByteOfControl(cc);
    if (byte >= 0) {
        const int channel = _amp.currentChannel();
        NuxData data = _amp.payload(channel);
        // The value is stored as received, with no scaling to percent.
        data[size_t(byte)] = std::uint8_t(value);
        _amp.setPayload(channel, data);
        return false;  // the common handler records the value too
    }
    switch (cc) {
        case 80:
            looper.level = value;
            break;
        // Values 1, 2 and 4 set the state to 1, 3 and 0. Any other value keeps the state and adds
        // bit 0x20, so 3 becomes 35.
        case 81:
            // Record, stop, clear, undo: the amplifier answers with its new state.
            looper.state = value == 1 ? 1 : value == 2 ? 3 : value == 4 ? 0 : looper.state | 0x20;
            _amp.sendRaw(SimulatedAmp::withHeader({0xB0, 81, looper.state}));
            break;
        case 82:
            btEQGroup = value;
            break;
        case 104:
            drumBass = value;
            break;
        case 105:
            drumMiddle = value;
            break;
        case 106:
            drumTreble = value;
            break;
        case 107:
            looper.recordMode = value;
            break;
        case 111:
            speakerEQGroup = value;
            break;
        default:
            // A repeated number overwrites its entry, so the map holds the last value of each.
            settingControls[cc] = value;
            break;
    }
    return false;
}

bool SimulatedPlugProAmp::handle(const QByteArray& p) {
    if (SimulatedAmp::isControlChange(p)) return onControl(at(p, 3), at(p, 4));
    if (SimulatedAmp::isProCommand(p, 9, 2)) {
        const int k = at(p, 8);
        std::vector<int> data{k, 0, 0, 0, 0, 0, 0};
        // Cabinet numbers 34..53 map to slots 0..19. A number outside them gets the same reply as
        // an inactive slot: the number, six zeros and a final 0.
        const int slot = k - 34;
        const bool known = slot >= 0 && slot < int(userIRs.size());
        if (known && userIRs[size_t(slot)].active) {
            const std::vector<int> name = encodeName(userIRs[size_t(slot)].name);
            data.insert(data.end(), name.begin(), name.end());
            data.insert(data.end(), {0, 0});
        }
        data.push_back(known && userIRs[size_t(slot)].active ? 1 : 0);
        _amp.reply(p, SimulatedAmp::proReply(9, 2, data));
        return true;
    }
    if (SimulatedAmp::isProCommand(p, 13, 1)) {
        const int count = at(p, 8);
        NuxData data = _amp.payload(_amp.currentChannel());
        // Writes at most nine ids, so a larger count cannot run past the chain's bytes. A smaller
        // count leaves the remaining entries as they were.
        for (int i = 0; i < count && i < 9; ++i)
            data[size_t(kChainByte + i)] = std::uint8_t(at(p, 9 + i));
        _amp.setPayload(_amp.currentChannel(), data);
        return true;
    }
    if (SimulatedAmp::isProCommand(p, 13, 2)) {
        std::vector<int> data{9};
        for (int id : chain(_amp.currentChannel())) data.push_back(id);
        _amp.reply(p, SimulatedAmp::proReply(13, 2, data));
        return true;
    }
    if (SimulatedAmp::isProCommand(p, 111, 0)) {
        _amp.reply(p, SimulatedAmp::proReply(111, 2,
                                             {tuner.on ? 1 : 0, tuner.modeCode, tuner.reference,
                                              tuner.muted ? 1 : 0, 0, 0, 0}));
        return true;
    }
    // Takes the four settings in the order the reply above gives them, and sends no answer.
    if (SimulatedAmp::isProCommand(p, 111, 1)) {
        tuner.on = at(p, 8) != 0;
        tuner.modeCode = at(p, 9);
        tuner.reference = at(p, 10);
        tuner.muted = at(p, 11) != 0;
        return true;
    }
    if (SimulatedAmp::isProCommand(p, 24, 0)) {
        _amp.reply(p, SimulatedAmp::proReply(
                          24, 2, {looper.level, looper.state, looper.recordMode, 0, 0, 0, 0}));
        return true;
    }
    if (SimulatedAmp::isProCommand(p, 27, 2) || SimulatedAmp::isProCommand(p, 28, 0)) {
        // Byte 6 holds the command number, which tells a Bluetooth group request (27) from a
        // speaker one (28).
        const bool bt = at(p, 6) == 27;
        const int group = at(p, 8);
        // Indexing the map creates a group the test never set, and its bands then read 0, not the
        // 50 that stands for 0 dB.
        const EQGroup& eq = (bt ? btEQ : speakerEQ)[group];
        std::vector<int> data{group};
        data.insert(data.end(), eq.bands.begin(), eq.bands.end());
        data.insert(data.end(), {0, eq.invert ? 1 : 0, eq.mute ? 1 : 0});
        _amp.reply(p, SimulatedAmp::proReply(bt ? 27 : 28, 2, data));
        return true;
    }
    // Each save is appended, so a test can check both order and repeats. Other values of byte 8
    // fall through to the common simulation.
    if (SimulatedAmp::isProCommand(p, 117, 1) && (at(p, 8) == 68 || at(p, 8) == 69)) {
        (at(p, 8) == 68 ? savedBTEQGroups : savedSpeakerEQGroups).push_back(at(p, 9));
        return true;
    }
    if (SimulatedAmp::isProCommand(p, 25, 1)) {
        drumBass = at(p, 11);
        drumMiddle = at(p, 12);
        drumTreble = at(p, 13);
        return false;  // the common simulation keeps the rest of the drum state
    }
    return false;
}

// Does not pass through onControl(), so turning a looper, EQ group or drum tone control here
// leaves those fields unchanged.
void SimulatedPlugProAmp::knob(int cc, int value) {
    const int byte = payloadByteOfControl(cc);
    if (byte >= 0) {
        NuxData data = _amp.payload(_amp.currentChannel());
        data[size_t(byte)] = std::uint8_t(value);
        _amp.setPayload(_amp.currentChannel(), data);
    }
    _amp.turnKnob(cc, value);
}

void SimulatedPlugProAmp::reorderOnDevice(const std::vector<int>& ids) {
    NuxData data = _amp.payload(_amp.currentChannel());
    for (size_t i = 0; i < ids.size() && i < 9; ++i) data[kChainByte + i] = std::uint8_t(ids[i]);
    _amp.setPayload(_amp.currentChannel(), data);
    // The notice carries only 13, the number of the chain command in handle(). The new order is
    // stored first, so a request that follows the notice reads it.
    _amp.sendRaw(SimulatedAmp::proReply(126, 2, {13}));
}

// Changes no drum field itself, so a test sets the new values before calling it.
void SimulatedPlugProAmp::drumsChangedOnDevice() {
    _amp.sendRaw(SimulatedAmp::proReply(126, 2, {25}));
}

void SimulatedPlugProAmp::tunerReading(int note, int string, int pitch) {
    _amp.turnKnob(12, note);
    _amp.turnKnob(71, string);
    _amp.turnKnob(72, pitch);
}

void SimulatedPlugProAmp::looperStateOnDevice(int stateByte) {
    // Stored before the report, so a later looper request answers with the same state.
    looper.state = stateByte;
    _amp.turnKnob(81, stateByte);
}
