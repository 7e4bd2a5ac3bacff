#pragma once

#include <QByteArray>
#include <vector>

#include "utilities/Scheduler.h"

class NuxDevice;
class NuxDeviceConfiguration;
class NuxDeviceHost;
class Preset;

// The protocol object of one amplifier model: turns the model's and the device
// control's requests into BLE-MIDI packets and interprets the amplifier's notifications.
// One per model, created on first use and kept for the whole run.
//
// Received packets come exactly as notified (header and timestamp first, status at
// position 2). What a kind does not consume itself goes to the model's onDataReceived
// without the two header bytes.
class DeviceCommunication {
public:
    using Packet = QByteArray;

    // The four protocol kinds. The Rodu Vod family is PlugPro and LiteMk2.
    enum class Kind { PlugAir, PlugPro, LiteMk2, Lite };

    DeviceCommunication(NuxDevice& device, NuxDeviceConfiguration& configuration);
    virtual ~DeviceCommunication();
    DeviceCommunication(const DeviceCommunication&) = delete;
    DeviceCommunication& operator=(const DeviceCommunication&) = delete;

    // What differs by kind is decided in the kinds' own members below, never by asking
    // for the kind.
    virtual Kind kind() const = 0;

    NuxDevice& device() const { return _device; }
    NuxDeviceConfiguration& configuration() const { return _configuration; }

    // ---- connection steps ------------------------------------------------------------
    int connectionStep() const { return _connectionStep; }
    virtual int connectionStepCount() const = 0;
    bool isConnectionReady() const { return _connectionStep >= connectionStepCount(); }
    // A step's reply has arrived: counts the step and tells the device control. A late
    // or repeated reply after the last step changes nothing.
    void connectionStepReady();
    // Sends the request that belongs to the current step.
    virtual void performNextConnectionStep() = 0;

    // Channels read completely during the current preset load.
    int presetsReceived() const { return _presetsReceived; }
    // A new preset load starts.
    void resetPresetsReceived() {
        _presetsReceived = 0;
        _presetsSeen.clear();
    }
    // Back to 0 when the amplifier goes away or its presets are reset.
    virtual void resetReceptionCounters() { resetPresetsReceived(); }
    // The amplifier's presets were reset: the load that follows starts from channel 0.
    virtual void onPresetsReset() { resetPresetsReceived(); }

    // ---- a channel read while the amplifier played it ------------------------------------
    // The amplifier answers the request of its current channel with what it plays, edits
    // it never stored included, and drops those at its next switch: that channel's dump
    // is what it held then, not what it keeps. The device control marks it at the end of
    // a connection.
    void presetReadWhileCurrent(int channel) { _readWhileCurrent = channel; }
    // A switch to a channel: the marked one is read again, so what shows is what the
    // amplifier plays after the switch. The request waits a turn, behind what the switch
    // itself sends (a stored preset loaded into the channel).
    void onChannelSelected(int channel);
    void forgetPresetReadWhileCurrent();

    // ---- builders ------------------------------------------------------------------------
    static Packet createPCMessage(int program);
    // Legacy family with this model's product byte.
    Packet createSysExMessage(int command, const std::vector<int>& data) const;
    Packet createSysExMessage(int command, int data) const {
        return createSysExMessage(command, std::vector<int>{data});
    }
    static Packet createSysExMessagePro(int command, int subCommand,
                                        const std::vector<int>& data = {});
    // The kind's firmware request; empty when the kind has none.
    virtual Packet createFirmwareMessage() const { return {}; }
    // The request of one channel preset: legacy command 6 unless the kind says otherwise.
    virtual Packet requestPresetByIndex(int channel) const;

    // ---- receiving ---------------------------------------------------------------------
    virtual void onDataReceive(const QByteArray& packet) = 0;

    // ---- sends -------------------------------------------------------------------------
    // The effect choice of a slot of the current channel's preset (only while connected).
    void sendSlotEffect(int slot, int value);
    // The on/off state of a slot: 127 / 0 on its enable control (only while connected).
    virtual void sendSlotEnabledState(int slot);
    virtual void sendSlotOrder() {}
    virtual void sendActiveChannels(const std::vector<bool>& /*active*/) {}
    // The drum tempo as an NRPN write (only while connected).
    virtual void sendDrumsTempo(double tempo);
    // The tempo as the amplifier receives it: the model keeps and shows that, not a
    // tapped 95.5 that goes out as 96.
    virtual double drumsTempoAsSent(double tempo) const { return tempo; }
    // Whether the tempo's message carries the drums' on/off switch too (the whole drum
    // state of the Rodu Vod kinds): a start then needs no switch message of its own.
    virtual bool drumsTempoCarriesSwitch() const { return false; }
    // Built-in sample dumps (the Lite kind only).
    virtual void fillTestData() {}
    // Only on models with a battery.
    void requestBatteryStatus();
    virtual void onDisconnect() { _connectionStep = 0; }

    // ---- what differs by protocol kind (the base answers for the legacy kinds) ----------
    // Control change numbers that are commands: the write queue never merges them.
    virtual const std::vector<int>& oneShotControlChanges() const;
    virtual Packet channelChangeMessage(int channel) const;
    virtual Packet storePresetMessage(int channel) const;
    // Sends the factory reset of the amplifier's presets; the preset load that follows
    // counts from nothing.
    virtual void sendPresetsReset();
    virtual Packet drumsEnabledMessage(bool on) const;
    virtual Packet drumsStyleMessage(int style) const;
    virtual Packet drumsLevelMessage(double level) const;
    // The current channel's volume, 0..100 (only the kinds whose presets keep one).
    virtual void sendChannelVolume(int /*value*/) {}

protected:
    NuxDeviceHost& host() const;
    bool isConnected() const;
    void send(const Packet& packet) const;
    // Hands the packet, without its two header bytes, to the model.
    void passOn(const QByteArray& packet) const;

    // Stores one numbered piece of a channel's preset dump. Answers true when the piece
    // completed the preset, which has then been rebuilt from the joined payload. A piece
    // for a channel the model does not have, or with a piece number outside the announced
    // count, is ignored with a debug line.
    bool addPresetPiece(int channel, int pieceByte, const QByteArray& payload);
    // Counts a completed channel preset of the current load. A channel is counted once:
    // a repeated dump of it (a duplicated reply) neither counts again nor asks again.
    bool countPresetReceived(int channel);

private:
    NuxDevice& _device;
    NuxDeviceConfiguration& _configuration;
    int _connectionStep = 0;
    int _presetsReceived = 0;
    std::vector<bool> _presetsSeen;
    int _readWhileCurrent = -1;
    TimerHandle _reread;
};
