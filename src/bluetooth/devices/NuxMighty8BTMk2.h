#pragma once

#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/NuxMighty8BT2Configuration.h"
#include "bluetooth/devices/features/DrumsTone.h"
#include "bluetooth/devices/features/Looper.h"
#include "bluetooth/devices/features/Tuner.h"

class PlugProCommunication;

// Radozi 8VE ZeVU: the Rodava Zedu RuDO's presets and protocol with a looper and a record of its
// own.
class NuxMighty8BTMk2 : public NuxDevice, public Tuner, public DrumsTone, public Looper {
    Q_OBJECT
public:
    explicit NuxMighty8BTMk2(NuxDeviceControl* control);

    QString productName() const override { return QStringLiteral("NUX Radozi 8VE ZEVU"); }
    QString productNameShort() const override { return QStringLiteral("Radozi 8VE ZEVU"); }
    QString productIconLabel() const override { return QStringLiteral("LITE II|-|8BT II"); }
    QString productStringId() const override { return QStringLiteral("mighty_lite2"); }
    QString presetClass() const override { return QStringLiteral("mighty_amps_mk2"); }
    QStringList productBLENames() const override {
        return {QStringLiteral("NUX NGA-8BT"), QStringLiteral("RADOZI 8VE ZEVU")};
    }
    int productVID() const override { return 0; }
    int deviceQRId() const override { return 20; }
    int deviceQRVersion() const override { return 1; }
    bool checkQRValid(int deviceId, int version) const override {
        return (deviceId == 19 || deviceId == 20) && version == 1;
    }
    int channelChangeCC() const override { return -1; }
    int channelCount() const override { return 7; }
    int effectsChainLength() const override { return 7; }
    int amplifierSlotIndex() const override { return 2; }
    int cabinetSlotIndex() const override { return 3; }
    const std::vector<ProcessorInfo>& processorList() const override;
    double drumsMaxTempo() const override { return 300.0; }
    const ValueFormatter* decibelFormatter() const override;

    bool masterVolumeEmulated() const override { return false; }
    bool cabinetSupported() const override { return true; }
    bool reportsCurrentChannel() const override { return true; }
    bool activeChannelsOnDevice() const override { return true; }
    bool channelsNamedByDevice() const override { return false; }
    bool presetBoundToChannel() const override { return false; }

    NuxMighty8BT2Configuration& mk2Config() {
        return static_cast<NuxMighty8BT2Configuration&>(config());
    }
    // Always the table of 67 styles.
    DrumStyles getDrumStyles() const override { return DrumStyles::categorised(false); }
    std::unique_ptr<Preset> getCustomPreset(int channel) override;
    NuxSettingsBlock getSettingsWidget() const override { return NuxSettingsBlock::PlugPro; }

    // ---- Tuner: its own record, the protocol's replies included ----------------------------
    void tunerEnable(bool on) override;
    void tunerMute(bool muted) override;
    void tunerSetMode(TunerMode mode) override;
    void tunerSetReferencePitch(int value) override;
    void tunerRequestSettings() override;
    TunerDataStream& getTunerDataStream() override { return _tunerStream; }
    void notifyTunerListeners() override;
    // Available while an amplifier is connected.
    bool tunerAvailable() const override { return isConnected(); }
    int tunerStateCC() const override { return 112; }
    int tunerNoteCC() const override { return 113; }
    int tunerStringCC() const override { return 114; }
    int tunerPitchCC() const override { return 115; }

    // ---- DrumsTone -----------------------------------------------------------------------
    void setDrumsTone(DrumsToneControl control, double value, bool send) override;
    double drumsBass() const override { return ownConfig().drumsBass; }
    double drumsMiddle() const override { return ownConfig().drumsMiddle; }
    double drumsTreble() const override { return ownConfig().drumsTreble; }

    // ---- Looper: its own record and stream ------------------------------------------------
    void looperRecordPlay() override;
    void looperStop() override;
    void looperClear() override;
    void looperUndoRedo() override;
    void looperNrAr(bool autoRecord) override;
    void looperLevel(int level) override;
    void requestLooperSettings() override;
    LooperDataStream& getLooperDataStream() override { return _looperStream; }
    void notifyLooperListeners() override;
    int loopState() const override { return ownConfig().looperData.loopState; }
    double loopLevel() const override { return ownConfig().looperData.loopLevel; }
    int loopRecordMode() const override { return ownConfig().looperData.loopRecordMode; }

    // ---- USB audio: sent only, the record keeps no USB values -----------------------------
    void setUsbMode(int mode);
    void setUsbRecordingVol(int v);
    void setUsbPlaybackVol(int v);
    void setUsbDryWetVol(int v);

protected:
    std::unique_ptr<DeviceCommunication> createCommunication() override;

private:
    std::unique_ptr<Preset> newPreset(int channel, const QString& name);
    const NuxMighty8BT2Configuration& ownConfig() const {
        return static_cast<const NuxMighty8BT2Configuration&>(config());
    }
    PlugProCommunication& proCommunication();

    TunerDataStream _tunerStream;
    LooperDataStream _looperStream;
};
