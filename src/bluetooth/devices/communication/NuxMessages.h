#pragma once

#include <QByteArray>
#include <initializer_list>
#include <vector>

// Every packet the program writes to an amplifier, built as bytes.
//
// A packet is exactly what goes to the BLE-MIDI characteristic: the BLE-MIDI header
// byte 0x80 and a zero timestamp byte 0x80 first, then one MIDI message; a system
// exclusive message ends with the timestamp byte 0x80 and 0xF7. Every data byte is
// clamped to 0..127 here, so no caller can put a status byte into the middle of a
// message by passing a value out of range.
//
// The builders are pure: they never look at the connection. The protocol objects
// queue what they build through the device control.
class NuxMessages {
public:
    using Packet = QByteArray;

    static constexpr quint8 header = 0x80;
    static constexpr quint8 timestamp = 0x80;
    static constexpr quint8 sysExEnd = 0xF7;

    static int clamp7(int v) { return v < 0 ? 0 : (v > 127 ? 127 : v); }
    // floor(level / 100 * 127): the legacy kinds' levels (USB, drums).
    static int percentTo7Bit(double level);
    // Nearest integer, halves away from zero (the Rodu Vod kind's drum values).
    static int roundHalfAway(double v);

    // ---- framing -------------------------------------------------------------------
    // [0x80, 0x80, 0xB0, cc, value]: control change on MIDI channel 1.
    static Packet controlChange(int cc, int value);
    // [0x80, 0x80, 0xC0, program]: program change on MIDI channel 1.
    static Packet programChange(int program);
    // Legacy family: [0x80, 0x80, 0xF0, 0x00, 0x11, 0x22, vid & 0xFF, (vid >> 8) & 0xFF,
    // 0x70, command, data..., 0x80, 0xF7].
    static Packet sysEx(int productVID, int command, const std::vector<int>& data);
    // Rodu Vod family: [0x80, 0x80, 0xF0, 0x43, 0x58, 0x70, command, sub, data..., 0x80, 0xF7].
    static Packet sysExPro(int command, int subCommand, const std::vector<int>& data = {});

    // ---- Rodu Vod family system exclusive --------------------------------------------
    static Packet proFirmwareRequest();
    static Packet proRequestIRName(int n);                          // 9/2 [n]
    static Packet proRequestPreset(int channel);                    // 11/2 [i]
    static Packet proRequestCurrentChannel();                       // 12/2
    static Packet proRequestEffectsOrder();                         // 13/2
    static Packet proSetEffectsOrder(const std::vector<int>& ids);  // 13/1 [count, id...]
    static Packet proRequestSystemSettings();                       // 20/2
    static Packet proRequestMicSettings();                          // 21/2
    static Packet proRequestLooperSettings();                       // 24/0 eight zeros
    static Packet proRequestDrumData();                             // 25/2
    // 25/1 [on, style, level, bass, middle, treble, tempo >> 7, tempo & 0x7F]; the
    // doubles are taken to the nearest integer, the tempo limited to 14 bits.
    static Packet proSetDrums(bool on, int style, double level, double bass, double middle,
                              double treble, double tempo);
    static Packet proRequestBTEQ(int group);       // 27/2 [group]
    static Packet proRequestSpeakerEQ(int group);  // 28/0 [group]
    static Packet proRequestTunerSettings();       // 111/0 seven zeros
    // 111/1 [on, mode code, reference, mute, 0, 0, 0]
    static Packet proSetTunerSettings(bool on, int modeCode, int referencePitch, bool muted);
    static Packet proStorePreset(int channel);       // 117/1 [48, channel]
    static Packet proResetPresets();                 // 117/1 [50]
    static Packet proSaveBTEQGroup(int group);       // 117/1 [68, group]
    static Packet proSaveSpeakerEQGroup(int group);  // 117/1 [69, group]

    // ---- legacy family system exclusive ----------------------------------------------
    static Packet legacyFirmwareRequest(int productVID);
    static Packet legacySelectBTEq(int productVID, int eq);          // 5 [0x40, 1, eq, 0, 0]
    static Packet legacyEcoMode(int productVID, bool on);            // 5 [0x41, on, 0, 0, 0]
    static Packet legacyBatteryRequest(int productVID);              // 5 [0x42, 0, 0, 0, 0]
    static Packet legacyUsbConfigRequest(int productVID);            // 5 [0x43, 0, 0, 0, 0]
    static Packet legacyRequestPreset(int productVID, int channel);  // 6 [i]
    static Packet legacyRequestState(int productVID);                // 22 [0]

    // ---- control changes, legacy kinds ---------------------------------------------
    static Packet legacyUsbInputLevel(double level);   // CC 7, floor(level / 100 * 127)
    static Packet legacyUsbAudioMode(int mode);        // CC 46
    static Packet legacyUsbOutputLevel(double level);  // CC 47, floor(level / 100 * 127)
    static Packet legacyDrumsEnabled(bool on);         // CC 122, 127 / 0
    static Packet legacyDrumsStyle(int style);         // CC 123
    static Packet legacyDrumsLevel(double level);      // CC 125, floor(level / 100 * 127)
    static Packet legacyStorePreset();                 // CC 127, 126
    static Packet legacyResetPresets();                // CC 127, 127
    // The drum tempo as an NRPN write: CC 98 = 6, CC 99 = 38, CC 6 = v >> 7,
    // CC 38 = v & 0x7F with v = floor((tempo - 40) / 200 * 16384) limited to 0..16383.
    // Four packets, queued one after another.
    static std::vector<Packet> drumsTempoNRPN(double tempo);

    // ---- control changes, Rodu Vod kind ----------------------------------------------
    static Packet proChannelVolume(int value);    // CC 73
    static Packet proDrumsEnabled(bool on);       // CC 77, 1 / 0
    static Packet proDrumsStyle(int style);       // CC 78
    static Packet proDrumsLevel(double level);    // CC 79, nearest integer
    static Packet proLooperLevel(int level);      // CC 80
    static Packet proLooperRecordPlay();          // CC 81, 1
    static Packet proLooperStop();                // CC 81, 2
    static Packet proLooperClear();               // CC 81, 4
    static Packet proLooperUndoRedo();            // CC 81, 8
    static Packet proSelectBTEQGroup(int group);  // CC 82
    // CC 83 with bit i set for every active channel i.
    static Packet proActiveChannels(const std::vector<bool>& active);
    static Packet proMicLevel(int level);           // CC 84
    static Packet proMicMute(bool on);              // CC 85
    static Packet proUsbRecordingLevel(int level);  // CC 86
    static Packet proUsbPlaybackLevel(int level);   // CC 87
    static Packet proUsbAudioMode(int mode);        // CC 88
    static Packet proUsbDryWet(int level);          // CC 89
    static Packet proBTMute(bool on);               // CC 90
    static Packet proBTInvert(bool on);             // CC 91
    // CC 104 bass, 105 middle, 106 treble (control 0, 1, 2), nearest integer.
    static Packet proDrumsTone(int control, double value);
    static Packet proLooperAutoRecord(bool on);        // CC 107
    static Packet proMicNoiseGate(bool on);            // CC 108
    static Packet proMicNoiseGateSens(int level);      // CC 109
    static Packet proMicNoiseGateDecay(int level);     // CC 110
    static Packet proSelectSpeakerEQGroup(int group);  // CC 111
};
