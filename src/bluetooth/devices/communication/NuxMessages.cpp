#include "bluetooth/devices/communication/NuxMessages.h"

#include <cmath>

namespace {
using Packet = NuxMessages::Packet;

Packet cc(int number, int value) { return NuxMessages::controlChange(number, value); }
int onOff(bool on) { return on ? 1 : 0; }
}  // namespace

int NuxMessages::percentTo7Bit(double level) {
    if (!std::isfinite(level)) return 0;
    return clamp7(int(std::floor(level / 100.0 * 127.0)));
}

int NuxMessages::roundHalfAway(double v) {
    if (!std::isfinite(v)) return 0;
    const double r = std::round(v);  // std::round rounds halves away from zero
    if (r > 1e9) return 1000000000;
    if (r < -1e9) return -1000000000;
    return int(r);
}

Packet NuxMessages::controlChange(int number, int value) {
    Packet p(5, Qt::Uninitialized);
    p[0] = char(header);
    p[1] = char(timestamp);
    p[2] = char(0xB0);
    p[3] = char(clamp7(number));
    p[4] = char(clamp7(value));
    return p;
}

Packet NuxMessages::programChange(int program) {
    Packet p(4, Qt::Uninitialized);
    p[0] = char(header);
    p[1] = char(timestamp);
    p[2] = char(0xC0);
    p[3] = char(clamp7(program));
    return p;
}

Packet NuxMessages::sysEx(int productVID, int command, const std::vector<int>& data) {
    Packet p;
    p.reserve(12 + int(data.size()));
    for (int b : {0x80, 0x80, 0xF0, 0x00, 0x11, 0x22}) p.append(char(b));
    p.append(char(productVID & 0xFF));
    p.append(char((productVID >> 8) & 0xFF));
    p.append(char(0x70));
    p.append(char(clamp7(command)));
    for (int d : data) p.append(char(clamp7(d)));
    p.append(char(timestamp));
    p.append(char(sysExEnd));
    return p;
}

Packet NuxMessages::sysExPro(int command, int subCommand, const std::vector<int>& data) {
    Packet p;
    p.reserve(10 + int(data.size()));
    for (int b : {0x80, 0x80, 0xF0, 0x43, 0x58, 0x70}) p.append(char(b));
    p.append(char(clamp7(command)));
    p.append(char(clamp7(subCommand)));
    for (int d : data) p.append(char(clamp7(d)));
    p.append(char(timestamp));
    p.append(char(sysExEnd));
    return p;
}

// ---- Rodu Vod family -------------------------------------------------------------------

Packet NuxMessages::proFirmwareRequest() {
    static const char bytes[] = {char(0x80), char(0x80), char(0xF0), 0x43, 0x58, 0x00, char(0x80), char(0xF7)};
    return Packet(bytes, sizeof bytes);
}
Packet NuxMessages::proRequestIRName(int n) { return sysExPro(9, 2, {n}); }
Packet NuxMessages::proRequestPreset(int channel) { return sysExPro(11, 2, {channel}); }
Packet NuxMessages::proRequestCurrentChannel() { return sysExPro(12, 2); }
Packet NuxMessages::proRequestEffectsOrder() { return sysExPro(13, 2); }
Packet NuxMessages::proSetEffectsOrder(const std::vector<int>& ids) {
    std::vector<int> data;
    data.reserve(ids.size() + 1);
    data.push_back(int(ids.size()));
    data.insert(data.end(), ids.begin(), ids.end());
    return sysExPro(13, 1, data);
}
Packet NuxMessages::proRequestSystemSettings() { return sysExPro(20, 2); }
Packet NuxMessages::proRequestMicSettings() { return sysExPro(21, 2); }
Packet NuxMessages::proRequestLooperSettings() { return sysExPro(24, 0, std::vector<int>(8, 0)); }
Packet NuxMessages::proRequestDrumData() { return sysExPro(25, 2); }
Packet NuxMessages::proSetDrums(bool on, int style, double level, double bass, double middle,
                                double treble, double tempo) {
    int t = roundHalfAway(tempo);
    t = t < 0 ? 0 : (t > 16383 ? 16383 : t);
    return sysExPro(25, 1,
                    {onOff(on), style, roundHalfAway(level), roundHalfAway(bass), roundHalfAway(middle),
                     roundHalfAway(treble), t >> 7, t & 0x7F});
}
Packet NuxMessages::proRequestBTEQ(int group) { return sysExPro(27, 2, {group}); }
Packet NuxMessages::proRequestSpeakerEQ(int group) { return sysExPro(28, 0, {group}); }
Packet NuxMessages::proRequestTunerSettings() { return sysExPro(111, 0, std::vector<int>(7, 0)); }
Packet NuxMessages::proSetTunerSettings(bool on, int modeCode, int referencePitch, bool muted) {
    return sysExPro(111, 1, {onOff(on), modeCode, referencePitch, onOff(muted), 0, 0, 0});
}
Packet NuxMessages::proStorePreset(int channel) { return sysExPro(117, 1, {48, channel}); }
Packet NuxMessages::proResetPresets() { return sysExPro(117, 1, {50}); }
Packet NuxMessages::proSaveBTEQGroup(int group) { return sysExPro(117, 1, {68, group}); }
Packet NuxMessages::proSaveSpeakerEQGroup(int group) { return sysExPro(117, 1, {69, group}); }

// ---- legacy family -----------------------------------------------------------------------

Packet NuxMessages::legacyFirmwareRequest(int productVID) {
    Packet p;
    for (int b : {0x80, 0x80, 0xF0, 0x00, 0x11, 0x22}) p.append(char(b));
    p.append(char(productVID & 0xFF));
    p.append(char((productVID >> 8) & 0xFF));
    p.append(char(0x00));
    p.append(char(timestamp));
    p.append(char(sysExEnd));
    return p;
}
Packet NuxMessages::legacySelectBTEq(int vid, int eq) { return sysEx(vid, 5, {0x40, 1, eq, 0, 0}); }
Packet NuxMessages::legacyEcoMode(int vid, bool on) { return sysEx(vid, 5, {0x41, onOff(on), 0, 0, 0}); }
Packet NuxMessages::legacyBatteryRequest(int vid) { return sysEx(vid, 5, {0x42, 0, 0, 0, 0}); }
Packet NuxMessages::legacyUsbConfigRequest(int vid) { return sysEx(vid, 5, {0x43, 0, 0, 0, 0}); }
Packet NuxMessages::legacyRequestPreset(int vid, int channel) { return sysEx(vid, 6, {channel}); }
Packet NuxMessages::legacyRequestState(int vid) { return sysEx(vid, 22, {0}); }

Packet NuxMessages::legacyUsbInputLevel(double level) { return cc(7, percentTo7Bit(level)); }
Packet NuxMessages::legacyUsbAudioMode(int mode) { return cc(46, mode); }
Packet NuxMessages::legacyUsbOutputLevel(double level) { return cc(47, percentTo7Bit(level)); }
Packet NuxMessages::legacyDrumsEnabled(bool on) { return cc(122, on ? 127 : 0); }
Packet NuxMessages::legacyDrumsStyle(int style) { return cc(123, style); }
Packet NuxMessages::legacyDrumsLevel(double level) { return cc(125, percentTo7Bit(level)); }
Packet NuxMessages::legacyStorePreset() { return cc(127, 126); }
Packet NuxMessages::legacyResetPresets() { return cc(127, 127); }

std::vector<Packet> NuxMessages::drumsTempoNRPN(double tempo) {
    int v = 0;
    if (std::isfinite(tempo)) {
        const double raw = std::floor((tempo - 40.0) / 200.0 * 16384.0);
        v = raw < 0 ? 0 : (raw > 16383 ? 16383 : int(raw));
    }
    return {cc(98, 6), cc(99, 38), cc(6, v >> 7), cc(38, v & 0x7F)};
}

// ---- Rodu Vod kind control changes ---------------------------------------------------------

Packet NuxMessages::proChannelVolume(int value) { return cc(73, value); }
Packet NuxMessages::proDrumsEnabled(bool on) { return cc(77, onOff(on)); }
Packet NuxMessages::proDrumsStyle(int style) { return cc(78, style); }
Packet NuxMessages::proDrumsLevel(double level) { return cc(79, roundHalfAway(level)); }
Packet NuxMessages::proLooperLevel(int level) { return cc(80, level); }
Packet NuxMessages::proLooperRecordPlay() { return cc(81, 1); }
Packet NuxMessages::proLooperStop() { return cc(81, 2); }
Packet NuxMessages::proLooperClear() { return cc(81, 4); }
Packet NuxMessages::proLooperUndoRedo() { return cc(81, 8); }
Packet NuxMessages::proSelectBTEQGroup(int group) { return cc(82, group); }
Packet NuxMessages::proActiveChannels(const std::vector<bool>& active) {
    int mask = 0;
    // Seven channels fit the seven data bits; a longer list cannot be expressed.
    for (size_t i = 0; i < active.size() && i < 7; ++i)
        if (active[i]) mask |= 1 << i;
    return cc(83, mask);
}
Packet NuxMessages::proMicLevel(int level) { return cc(84, level); }
Packet NuxMessages::proMicMute(bool on) { return cc(85, onOff(on)); }
Packet NuxMessages::proUsbRecordingLevel(int level) { return cc(86, level); }
Packet NuxMessages::proUsbPlaybackLevel(int level) { return cc(87, level); }
Packet NuxMessages::proUsbAudioMode(int mode) { return cc(88, mode); }
Packet NuxMessages::proUsbDryWet(int level) { return cc(89, level); }
Packet NuxMessages::proBTMute(bool on) { return cc(90, onOff(on)); }
Packet NuxMessages::proBTInvert(bool on) { return cc(91, onOff(on)); }
Packet NuxMessages::proDrumsTone(int control, double value) {
    const int number = control <= 0 ? 104 : (control == 1 ? 105 : 106);
    return cc(number, roundHalfAway(value));
}
Packet NuxMessages::proLooperAutoRecord(bool on) { return cc(107, onOff(on)); }
Packet NuxMessages::proMicNoiseGate(bool on) { return cc(108, onOff(on)); }
Packet NuxMessages::proMicNoiseGateSens(int level) { return cc(109, level); }
Packet NuxMessages::proMicNoiseGateDecay(int level) { return cc(110, level); }
Packet NuxMessages::proSelectSpeakerEQGroup(int group) { return cc(111, group); }
