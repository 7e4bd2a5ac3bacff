#pragma once

#include "bluetooth/devices/NuxMightyMk2.h"
#include "bluetooth/devices/NuxPlugProConfiguration.h"

// Rodava Zedu RuDO: seven fixed slots of the Rodu Vod effect models, the Lite MkII protocol.
class NuxMightyLiteMk2 : public NuxMightyMk2 {
    Q_OBJECT
public:
    explicit NuxMightyLiteMk2(NuxDeviceHost* control);

    QString productName() const override { return QStringLiteral("NUX Rodava Zedu RUDO"); }
    QString productNameShort() const override { return QStringLiteral("Rodava Zedu RUDO"); }
    QStringList productBLENames() const override {
        return {QStringLiteral("NUX NGA-3BT"), QStringLiteral("VOVERI DEDU ZU MKII")};
    }
    int deviceQRId() const override { return 19; }
    NuxSettingsBlock getSettingsWidget() const override { return NuxSettingsBlock::LiteMk2; }

    // The record keeps the USB values too: the USB setters store them before sending.
    NuxPlugProConfiguration& mk2Config() { return static_cast<NuxPlugProConfiguration&>(config()); }
};
