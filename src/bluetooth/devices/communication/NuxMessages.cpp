/*
 * Turns commands and settings into amplifier packets through a few framing helpers. Control
 * changes go through controlChange, legacy system exclusive messages through sysEx and the pro
 * ones through sysExPro, while the two firmware requests are laid out by hand because their frames
 * differ. Fractional levels and tempos become integers first, and the framing helpers then clamp
 * the data values to seven bits. The order of results matters in drumsTempoNRPN, whose four
 * packets together form one write.
 */
#include "bluetooth/devices/communication/NuxMessages.h"

#include <cmath>

#include "bluetooth/devices/communication/NuxProtocol.h"

namespace {
namespace SX = NuxSysExPro;
namespace LX = NuxSysExLegacy;
namespace CC = NuxCC;
using Packet = NuxMessages::Packet;

// Callers may pass any int as the value, since controlChange limits it to 0..127.
Packet cc(int number, int value) {
    return NuxMessages::controlChange(number, value);
}
int onOff(bool on) {
    return on ? 1 : 0;
}
}  // namespace

// Rounds down, so 50 gives floor(63.5) = 63 and a level just under 100 still gives 126. NaN and
// infinity give 0.
int NuxMessages::percentTo7Bit(double level) {
    if (!std::isfinite(level)) return 0;
    return clamp7(int(std::floor(level / 100.0 * 127.0)));
}

// For example 62.5 becomes 63 and -2.5 becomes -3; NaN and infinity become 0.
int NuxMessages::roundHalfAway(double v) {
    if (!std::isfinite(v)) return 0;
    const double r = std::round(v);  // std::round rounds halves away from zero
    // Converting a double that does not fit into an int is undefined in C++, so huge values stop
    // at one billion, which an int can hold. The callers then bring the result into their own
    // range.
    if (r > 1e9) return 1000000000;
    if (r < -1e9) return -1000000000;
    return int(r);
}

Packet NuxMessages::controlChange(int number, int value) {
    // The buffer starts uninitialised, so each of the five positions must be assigned below; a
    // change of size needs matching assignments.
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
    // Twelve is the fixed part: six opening bytes, two product bytes, 0x70, the command and two
    // closing bytes.
    p.reserve(12 + int(data.size()));
    for (int b : {0x80, 0x80, 0xF0, 0x00, 0x11, 0x22}) p.append(char(b));
    // The product number goes out low byte first, so 0x0102 becomes 0x02, 0x01.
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
    // Ten fixed bytes: six opening bytes, command, sub-command and two closing bytes. A request
    // with one data byte is therefore 11 bytes long.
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
    // Byte 5 is 0x00 where sysExPro writes 0x70, and no command or sub-command follows, so that
    // helper cannot build this packet.
    static const char bytes[] = {char(0x80), char(0x80), char(0xF0), 0x43,
                                 0x58,       0x00,       char(0x80), char(0xF7)};
    // The length is passed because the array holds a zero byte and has no terminator; reading it
    // as a C string would cut it at the zero.
    return Packet(bytes, sizeof bytes);
}
Packet NuxMessages::proRequestIRName(int n) {
    return sysExPro(SX::irName, SX::request, {n});
}
Packet NuxMessages::proRequestPreset(int channel) {
    return sysExPro(SX::preset, SX::request, {channel});
}
Packet NuxMessages::proRequestCurrentChannel() {
    return sysExPro(SX::currentChannel, SX::request);
}
Packet NuxMessages::proRequestEffectsOrder() {
    return sysExPro(SX::effectsOrder, SX::request);
}
Packet NuxMessages::proSetEffectsOrder(const std::vector<int>& ids) {
    std::vector<int> data;
    data.reserve(ids.size() + 1);
    // The count goes first so that the receiver knows where the ids end: {3, 1, 2} is sent as 3,
    // 3, 1, 2.
    data.push_back(int(ids.size()));
    data.insert(data.end(), ids.begin(), ids.end());
    return sysExPro(SX::effectsOrder, SX::set, data);
}
Packet NuxMessages::proRequestSystemSettings() {
    return sysExPro(SX::systemSettings, SX::request);
}
Packet NuxMessages::proRequestMicSettings() {
    return sysExPro(SX::micSettings, SX::request);
}
Packet NuxMessages::proRequestLooperSettings() {
    // Unlike the drum or microphone request, this one uses sub-command 0 and carries a block of
    // zeros.
    return sysExPro(SX::looperSettings, SX::query, std::vector<int>(8, 0));
}
Packet NuxMessages::proRequestDrumData() {
    return sysExPro(SX::drums, SX::request);
}
Packet NuxMessages::proSetDrums(bool on, int style, double level, double bass, double middle,
                                double treble, double tempo) {
    int t = roundHalfAway(tempo);
    // Fourteen bits are all that two 7-bit data bytes can hold. A tempo of 300 is sent as 300 >> 7
    // = 2 and 300 & 0x7F = 44, and 2 * 128 + 44 gives 300 again. Limiting it first keeps the high
    // part within 127, so sysExPro does not clamp it and spoil the pair.
    t = t < 0 ? 0 : (t > 16383 ? 16383 : t);
    return sysExPro(SX::drums, SX::set,
                    {onOff(on), style, roundHalfAway(level), roundHalfAway(bass),
                     roundHalfAway(middle), roundHalfAway(treble), t >> 7, t & 0x7F});
}
Packet NuxMessages::proRequestBTEQ(int group) {
    return sysExPro(SX::bluetoothEQ, SX::request, {group});
}
Packet NuxMessages::proRequestSpeakerEQ(int group) {
    return sysExPro(SX::speakerEQ, SX::query, {group});
}
Packet NuxMessages::proRequestTunerSettings() {
    return sysExPro(SX::tuner, SX::query, std::vector<int>(7, 0));
}
Packet NuxMessages::proSetTunerSettings(bool on, int modeCode, int referencePitch, bool muted) {
    return sysExPro(SX::tuner, SX::set,
                    {onOff(on), modeCode, referencePitch, onOff(muted), 0, 0, 0});
}
Packet NuxMessages::proStorePreset(int channel) {
    // Store, reset and the two equalizer saves share one command; the first data byte tells them
    // apart, so it must stay in front of the channel or group.
    return sysExPro(SX::presetCommand, SX::set, {SX::storePreset, channel});
}
Packet NuxMessages::proResetPresets() {
    return sysExPro(SX::presetCommand, SX::set, {SX::resetPresets});
}
Packet NuxMessages::proSaveBTEQGroup(int group) {
    return sysExPro(SX::presetCommand, SX::set, {SX::saveBluetoothEQ, group});
}
Packet NuxMessages::proSaveSpeakerEQGroup(int group) {
    return sysExPro(SX::presetCommand, SX::set, {SX::saveSpeakerEQ, group});
}

// ---- legacy family -----------------------------------------------------------------------

Packet NuxMessages::legacyFirmwareRequest(int productVID) {
    // Built without sysEx because byte 8 must be 0x00, not 0x70, and there is no command byte. The
    // result has 11 bytes.
    Packet p;
    for (int b : {0x80, 0x80, 0xF0, 0x00, 0x11, 0x22}) p.append(char(b));
    p.append(char(productVID & 0xFF));
    p.append(char((productVID >> 8) & 0xFF));
    p.append(char(0x00));
    p.append(char(timestamp));
    p.append(char(sysExEnd));
    return p;
}
Packet NuxMessages::legacySelectBTEq(int vid, int eq) {
    // The settings messages carry five data bytes: the selector, its values, then zeros as
    // padding.
    return sysEx(vid, LX::settings, {LX::bluetoothEQ, 1, eq, 0, 0});
}
Packet NuxMessages::legacyEcoMode(int vid, bool on) {
    return sysEx(vid, LX::settings, {LX::ecoMode, onOff(on), 0, 0, 0});
}
Packet NuxMessages::legacyBatteryRequest(int vid) {
    return sysEx(vid, LX::settings, {LX::battery, 0, 0, 0, 0});
}
Packet NuxMessages::legacyUsbConfigRequest(int vid) {
    return sysEx(vid, LX::settings, {LX::usbConfiguration, 0, 0, 0, 0});
}
Packet NuxMessages::legacyRequestPreset(int vid, int channel) {
    return sysEx(vid, LX::requestPreset, {channel});
}
Packet NuxMessages::legacyRequestState(int vid) {
    return sysEx(vid, LX::requestState, {0});
}

Packet NuxMessages::legacyUsbInputLevel(double level) {
    return cc(CC::legacyUsbInput, percentTo7Bit(level));
}
Packet NuxMessages::legacyUsbAudioMode(int mode) {
    return cc(CC::legacyUsbMode, mode);
}
Packet NuxMessages::legacyUsbOutputLevel(double level) {
    return cc(CC::legacyUsbOutput, percentTo7Bit(level));
}
Packet NuxMessages::legacyDrumsEnabled(bool on) {
    // On is 127 for the legacy kinds, while proDrumsEnabled sends 1.
    return cc(CC::legacyDrumsEnabled, on ? 127 : 0);
}
Packet NuxMessages::legacyDrumsStyle(int style) {
    return cc(CC::legacyDrumsStyle, style);
}
Packet NuxMessages::legacyDrumsLevel(double level) {
    return cc(CC::legacyDrumsLevel, percentTo7Bit(level));
}
Packet NuxMessages::legacyStorePreset() {
    return cc(CC::storeOrReset, 126);
}
Packet NuxMessages::legacyResetPresets() {
    return cc(CC::storeOrReset, 127);
}

std::vector<Packet> NuxMessages::drumsTempoNRPN(double tempo) {
    // A tempo that is NaN or infinite keeps this 0, which stands for the lowest tempo, 40.
    int v = 0;
    if (std::isfinite(tempo)) {
        // Maps 40..240 onto 14 bits. For 120 this is floor(0.4 * 16384) = 6553, sent as high part
        // 51 and low part 25, since 51 * 128 + 25 = 6553. A tempo of 240 gives 16384, one too
        // many, and is limited to 16383.
        const double raw = std::floor((tempo - 40.0) / 200.0 * 16384.0);
        v = raw < 0 ? 0 : (raw > 16383 ? 16383 : int(raw));
    }
    // The first two packets select the parameter and the last two write its value, so the order
    // has to be kept when they are queued.
    return {cc(CC::nrpnLsb, 6), cc(CC::nrpnMsb, 38), cc(CC::dataEntryMsb, v >> 7),
            cc(CC::dataEntryLsb, v & 0x7F)};
}

// ---- Rodu Vod kind control changes ---------------------------------------------------------

Packet NuxMessages::proChannelVolume(int value) {
    return cc(CC::proChannelVolume, value);
}
Packet NuxMessages::proDrumsEnabled(bool on) {
    return cc(CC::proDrumsEnabled, onOff(on));
}
Packet NuxMessages::proDrumsStyle(int style) {
    return cc(CC::proDrumsStyle, style);
}
Packet NuxMessages::proDrumsLevel(double level) {
    // The level is sent without scaling: 80 goes out as 80, whereas legacyDrumsLevel would send
    // 101.
    return cc(CC::proDrumsLevel, roundHalfAway(level));
}
Packet NuxMessages::proLooperLevel(int level) {
    return cc(CC::proLooperLevel, level);
}
Packet NuxMessages::proLooperRecordPlay() {
    return cc(CC::proLooper, 1);
}
Packet NuxMessages::proLooperStop() {
    return cc(CC::proLooper, 2);
}
Packet NuxMessages::proLooperClear() {
    return cc(CC::proLooper, 4);
}
Packet NuxMessages::proLooperUndoRedo() {
    return cc(CC::proLooper, 8);
}
Packet NuxMessages::proSelectBTEQGroup(int group) {
    return cc(CC::proBluetoothEQGroup, group);
}
Packet NuxMessages::proActiveChannels(const std::vector<bool>& active) {
    int mask = 0;
    // Seven channels fit the seven data bits; a longer list cannot be expressed.
    for (size_t i = 0; i < active.size() && i < 7; ++i)
        if (active[i]) mask |= 1 << i;
    // Channels 0 and 2 active give 1 + 4 = 5; an empty list gives 0.
    return cc(CC::proActiveChannels, mask);
}
Packet NuxMessages::proMicLevel(int level) {
    return cc(CC::proMicLevel, level);
}
Packet NuxMessages::proMicMute(bool on) {
    return cc(CC::proMicMute, onOff(on));
}
Packet NuxMessages::proUsbRecordingLevel(int level) {
    return cc(CC::proUsbRecording, level);
}
Packet NuxMessages::proUsbPlaybackLevel(int level) {
    return cc(CC::proUsbPlayback, level);
}
Packet NuxMessages::proUsbAudioMode(int mode) {
    return cc(CC::proUsbMode, mode);
}
Packet NuxMessages::proUsbDryWet(int level) {
    return cc(CC::proUsbDryWet, level);
}
Packet NuxMessages::proBTMute(bool on) {
    return cc(CC::proBluetoothMute, onOff(on));
}
Packet NuxMessages::proBTInvert(bool on) {
    return cc(CC::proBluetoothInvert, onOff(on));
}
Packet NuxMessages::proDrumsTone(int control, double value) {
    // Control values below 0 count as bass and those above 1 as treble, so no input leaves the
    // number unset.
    const int number =
        control <= 0 ? CC::proDrumsBass : (control == 1 ? CC::proDrumsMiddle : CC::proDrumsTreble);
    return cc(number, roundHalfAway(value));
}
Packet NuxMessages::proLooperAutoRecord(bool on) {
    return cc(CC::proLooperAutoRecord, onOff(on));
}
Packet NuxMessages::proMicNoiseGate(bool on) {
    return cc(CC::proMicNoiseGate, onOff(on));
}
Packet NuxMessages::proMicNoiseGateSens(int level) {
    return cc(CC::proMicNoiseGateSens, level);
}
Packet NuxMessages::proMicNoiseGateDecay(int level) {
    return cc(CC::proMicNoiseGateDecay, level);
}
Packet NuxMessages::proSelectSpeakerEQGroup(int group) {
    return cc(CC::proSpeakerEQGroup, group);
}
