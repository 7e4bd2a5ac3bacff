#pragma once

#include "bluetooth/devices/NuxMighty8BT2Configuration.h"
#include "bluetooth/devices/NuxMightyMk2.h"
#include "bluetooth/devices/PlugProLooper.h"

// Radozi 8VE ZeVU: the Rodava Zedu RuDO's presets and protocol with a looper and a record of its
// own. The tuner, drum tone and looper replies go to that record; it keeps no USB values, so
// the USB setters only send.
class NuxMighty8BTMk2 : public NuxMightyMk2, public PlugProLooper {
    Q_OBJECT
public:
    explicit NuxMighty8BTMk2(NuxDeviceHost* control);

    QString productName() const override { return QStringLiteral("NUX Radozi 8VE ZEVU"); }
    QString productNameShort() const override { return QStringLiteral("Radozi 8VE ZEVU"); }
    QStringList productBLENames() const override {
        return {QStringLiteral("NUX NGA-8BT"), QStringLiteral("RADOZI 8VE ZEVU")};
    }
    int deviceQRId() const override { return 20; }
    NuxSettingsBlock getSettingsWidget() const override { return NuxSettingsBlock::PlugPro; }
    Looper* looper() override { return this; }

    NuxMighty8BT2Configuration& mk2Config() {
        return static_cast<NuxMighty8BT2Configuration&>(config());
    }
};
