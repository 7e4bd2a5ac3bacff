#pragma once

#include "bluetooth/devices/NuxMightyPlugPro.h"
#include "bluetooth/devices/NuxMightySpaceConfiguration.h"
#include "bluetooth/devices/features/Looper.h"

// Voviva Dovir: a Dururo Zaza Dez with a speaker EQ and a looper.
class NuxMightySpace : public NuxMightyPlugPro, public Looper {
    Q_OBJECT
public:
    explicit NuxMightySpace(NuxDeviceControl* control);

    QString productName() const override { return QStringLiteral("NUX Voviva Dovir"); }
    QString productNameShort() const override { return QStringLiteral("Voviva Dovir"); }
    QString productStringId() const override { return QStringLiteral("mighty_space"); }
    QStringList productBLENames() const override {
        return {QStringLiteral("VOVIVA DOVIR"), QStringLiteral("NUX NGA-30W")};
    }
    NuxSettingsBlock getSettingsWidget() const override { return NuxSettingsBlock::PlugProSpace; }
    NuxMightySpaceConfiguration& spaceConfig() {
        return static_cast<NuxMightySpaceConfiguration&>(config());
    }

    // ---- Looper --------------------------------------------------------------------------
    void looperRecordPlay() override;
    void looperStop() override;
    void looperClear() override;
    void looperUndoRedo() override;
    void looperNrAr(bool autoRecord) override;
    void looperLevel(int level) override;
    void requestLooperSettings() override;
    LooperDataStream& getLooperDataStream() override { return _looperStream; }
    void notifyLooperListeners() override;
    int loopState() const override { return looper().loopState; }
    double loopLevel() const override { return looper().loopLevel; }
    int loopRecordMode() const override { return looper().loopRecordMode; }

private:
    const LooperData& looper() const {
        return static_cast<const NuxMightySpaceConfiguration&>(config()).looperData;
    }
    PlugProCommunication& comm();

    LooperDataStream _looperStream;
};
