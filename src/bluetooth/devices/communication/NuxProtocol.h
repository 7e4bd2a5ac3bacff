#pragma once

// The numbers of the amplifiers' protocol, named once for the builders, the receivers
// and the tests: system exclusive commands and sub-commands, control change numbers and
// the connection steps of each kind.

// Rodu Vod family system exclusive: [0xF0, 0x43, 0x58, 0x70, command, sub-command, ...].
namespace NuxSysExPro {
// Sub-commands.
inline constexpr int query = 0;    // looper, speaker EQ and tuner requests
inline constexpr int set = 1;      // values sent to the amplifier
inline constexpr int request = 2;  // requests, and the replies to them
// Commands.
inline constexpr int irName = 9;
inline constexpr int preset = 11;
inline constexpr int currentChannel = 12;
inline constexpr int effectsOrder = 13;
inline constexpr int systemSettings = 20;
inline constexpr int micSettings = 21;
inline constexpr int looperSettings = 24;
inline constexpr int drums = 25;
inline constexpr int bluetoothEQ = 27;
inline constexpr int speakerEQ = 28;
inline constexpr int tuner = 111;
inline constexpr int presetCommand = 117;  // store, reset and the EQ group saves
inline constexpr int changeNotice = 126;
// The first data byte of a preset command.
inline constexpr int storePreset = 48;
inline constexpr int resetPresets = 50;
inline constexpr int saveBluetoothEQ = 68;
inline constexpr int saveSpeakerEQ = 69;
// Byte 5 of a reply: the firmware reply, and everything else.
inline constexpr int firmwareReply = 0x10;
inline constexpr int reply = 0x70;
}  // namespace NuxSysExPro

// Legacy family system exclusive: [0xF0, 0x00, 0x11, 0x22, vid, vid >> 8, 0x70, command, ...].
namespace NuxSysExLegacy {
inline constexpr int settings = 5;  // BT EQ, eco mode, battery, USB configuration
inline constexpr int requestPreset = 6;
inline constexpr int presetPiece = 7;  // the Lite kind's preset reply
inline constexpr int requestState = 22;
// The first data byte of a settings command.
inline constexpr int bluetoothEQ = 0x40;
inline constexpr int ecoMode = 0x41;
inline constexpr int battery = 0x42;
inline constexpr int usbConfiguration = 0x43;
}  // namespace NuxSysExLegacy

// Control change numbers.
namespace NuxCC {
// Every kind.
inline constexpr int storeOrReset = 127;  // legacy: 126 stores, 127 resets
inline constexpr int nrpnLsb = 98, nrpnMsb = 99, dataEntryMsb = 6, dataEntryLsb = 38;
// Legacy kinds.
inline constexpr int legacyUsbInput = 7;
inline constexpr int legacyUsbMode = 46;
inline constexpr int legacyUsbOutput = 47;
inline constexpr int legacyDrumsEnabled = 122;
inline constexpr int legacyDrumsStyle = 123;
inline constexpr int legacyDrumsLevel = 125;
// Rodu Vod kind.
inline constexpr int proChannelVolume = 73;
inline constexpr int proDrumsEnabled = 77;
inline constexpr int proDrumsStyle = 78;
inline constexpr int proDrumsLevel = 79;
inline constexpr int proLooperLevel = 80;
inline constexpr int proLooper = 81;  // record/play 1, stop 2, clear 4, undo/redo 8
inline constexpr int proBluetoothEQGroup = 82;
inline constexpr int proActiveChannels = 83;
inline constexpr int proMicLevel = 84;
inline constexpr int proMicMute = 85;
inline constexpr int proUsbRecording = 86;
inline constexpr int proUsbPlayback = 87;
inline constexpr int proUsbMode = 88;
inline constexpr int proUsbDryWet = 89;
inline constexpr int proBluetoothMute = 90;
inline constexpr int proBluetoothInvert = 91;
inline constexpr int proDrumsBass = 104, proDrumsMiddle = 105, proDrumsTreble = 106;
inline constexpr int proLooperAutoRecord = 107;
inline constexpr int proMicNoiseGate = 108;
inline constexpr int proMicNoiseGateSens = 109;
inline constexpr int proMicNoiseGateDecay = 110;
inline constexpr int proSpeakerEQGroup = 111;
}  // namespace NuxCC

// The connection steps, in the order they run after the firmware reply.
namespace NuxStep {
// Rodu Vod kind: six steps.
enum RoduVod { proPresets, proCurrentChannel, proIRNames, proSystem, proDrums, proMic, proCount };
// Rodava Zedu RuDO and Radozi 8VE ZeVU: the first three.
enum LiteMk2 { mk2Presets, mk2CurrentChannel, mk2IRNames, mk2Count };
// Vorove Dadu/Air: presets, channel state, USB configuration.
enum PlugAir { airPresets, airState, airUsb, airCount };
}  // namespace NuxStep
