#pragma once

#include <QtGlobal>
#include <bitset>
#include <cmath>
#include <functional>
#include <optional>

#include "bluetooth/devices/communication/DeviceCommunication.h"
#include "bluetooth/devices/communication/NuxProtocol.h"
#include "bluetooth/devices/features/DrumsToneControl.h"

struct LooperData;
struct TunerData;
class PlugProPreset;

// The protocol of the Rodu Vod family (Dururo Zaza Dez, Voviva Dovir; LiteMk2Communication
// derives from it): the Rodu Vod system-exclusive family, channel change by program
// change, one control change carrying both effect choice and slot state, six connection
// steps after the firmware reply.
class PlugProCommunication : public DeviceCommunication {
public:
    PlugProCommunication(NuxDevice& device, NuxDeviceConfiguration& configuration);

    Kind kind() const override { return Kind::PlugPro; }
    int connectionStepCount() const override { return NuxStep::proCount; }
    Packet createFirmwareMessage() const override;
    Packet requestPresetByIndex(int channel) const override;
    void performNextConnectionStep() override;
    void onDataReceive(const QByteArray& packet) override;

    Packet requestCurrentChannel() const;
    Packet requestIRName(int k) const;

    void sendSlotEnabledState(int slot) override;
    void sendSlotOrder() override;
    void sendActiveChannels(const std::vector<bool>& active) override;
    void sendDrumsTempo(double tempo) override;
    // Whole BPM: the drum settings message carries no fraction.
    double drumsTempoAsSent(double tempo) const override { return std::round(tempo); }
    bool drumsTempoCarriesSwitch() const override { return true; }
    void sendChannelVolume(int value) override;

    // CC 81 drives the looper here: a command like the store and reset.
    const std::vector<int>& oneShotControlChanges() const override;
    // A program change.
    Packet channelChangeMessage(int channel) const override;
    Packet storePresetMessage(int channel) const override;
    void sendPresetsReset() override;
    Packet drumsEnabledMessage(bool on) const override;
    Packet drumsStyleMessage(int style) const override;
    Packet drumsLevelMessage(double level) const override;

    // ---- device settings (only while connected; nothing is stored here) ------------------
    void setUsbAudioMode(int mode);
    void setUsbInputVolume(int v);
    void setUsbOutputVolume(int v);
    void setUsbDryWet(int v);
    void setMicLevel(int v);
    void setMicMute(bool on);
    void setMicNoiseGate(bool on);
    void setMicNoiseGateSens(int v);
    void setMicNoiseGateDecay(int v);
    void setBTMute(bool on);
    void setBTInvert(bool on);
    void setBTEq(int group);
    void saveBTEQGroup(int group);
    void setSpeakerEq(int group);
    void saveSpeakerEQGroup(int group);
    void setDrumsTone(DrumsToneControl control, double value);

    // An EQ group request opens a pending reply: the reply from its third byte on
    // (the bands, then 0x80, 0xF7) goes to onReply once. A newer request replaces one not
    // answered yet, whose callback is then called with no bytes ("no data"). A reply with
    // nothing pending is dropped.
    using EQReplyCallback = std::function<void(const std::vector<int>& bytes)>;
    void requestBTEQData(int group, EQReplyCallback onReply);
    void requestSpeakerEQData(int group, EQReplyCallback onReply);
    bool bluetoothEQPending() const { return _pendingBTEQ.has_value(); }
    bool speakerEQPending() const { return _pendingSpeakerEQ.has_value(); }

    // Tuner settings from the configuration's tuner record.
    void tunerSetSettings(bool tunerOn = true);
    void requestTunerSettings();
    void looperRecord();
    void looperStop();
    void looperClear();
    void looperUndoRedo();
    void looperNrAr(bool autoRecord);
    void looperVolume(int v);
    void requestLooperSettings();

    // A chain order reply this soon after sending one is the amplifier echoing the old
    // order back, and is ignored.
    static constexpr qint64 slotOrderIgnoreMs = 3000;

    // The user cabinet slots whose names are read during the connection.
    static constexpr int firstUserCabinet = 34;
    static constexpr int userCabinetCount = 20;
    int irNamesReceived() const { return _irNamesReceived; }
    void resetReceptionCounters() override;
    qint64 lastSlotOrderTime() const { return _lastSlotOrderTime; }

protected:
    void onSysEx(const QByteArray& b);
    void onControlChange(const QByteArray& b);
    bool onFirmwareReply(const QByteArray& b);
    void onPresetPiece(const QByteArray& b);
    // One preset reply from its command byte on.
    void onPresetReply(QByteArray q);
    void onCurrentChannel(const QByteArray& b);
    void onIRName(const QByteArray& b);
    void onSystemSettings(const QByteArray& b);
    void onMicSettings(const QByteArray& b);
    // Takes the active channels from a mask of bits 0..6; a mask with none is ignored.
    bool applyActiveChannelMask(int mask);
    void onDrumSettings(const QByteArray& b);
    // Drum control changes from the amplifier; true when consumed.
    bool onDrumControlChange(int cc, int value);
    // False when the reply was not applied (it is then passed on).
    bool onEffectsOrder(const QByteArray& b);
    void onChangeNotice(const QByteArray& b);
    void onChannelVolume(int value);
    void onTunerSettings(const QByteArray& b);
    void onTunerControlChange(int cc, int value);
    void onLooperSettings(const QByteArray& b);
    void onLooperControlChange(int cc, int value);
    void onEQGroup(const QByteArray& b, std::optional<EQReplyCallback>& pending);

    // The tuner's control change numbers: state, note, string, pitch.
    struct TunerCCs {
        int state, note, string, pitch;
    };
    virtual TunerCCs tunerCCs() const { return {11, 12, 71, 72}; }
    // The model's tuner and looper records and listeners; none on a model without them.
    TunerData* tunerDataRecord() const;
    LooperData* looperDataRecord() const;
    void notifyTunerListeners();
    void notifyLooperListeners();
    // Names the user cabinet of a name reply in every channel preset.
    void applyIRName(const QByteArray& b);
    void sendIfConnected(const Packet& packet);

private:
    int _irNamesReceived = 0;
    std::bitset<userCabinetCount> _irNamesSeen;
    qint64 _lastSlotOrderTime = 0;
    std::optional<EQReplyCallback> _pendingBTEQ;
    std::optional<EQReplyCallback> _pendingSpeakerEQ;
};
