/*
 * Extends the base model with a looper and a larger configuration record, overriding just the
 * answers that differ.
 */
#pragma once

#include "bluetooth/devices/NuxMightyPlugPro.h"
#include "bluetooth/devices/NuxMightySpaceConfiguration.h"
#include "bluetooth/devices/PlugProLooper.h"

// Voviva Dovir: a Dururo Zaza Dez with a speaker EQ and a looper.
class NuxMightySpace : public NuxMightyPlugPro, public PlugProLooper {
    Q_OBJECT
public:
    explicit NuxMightySpace(NuxDeviceHost* control);

    QString productName() const override { return QStringLiteral("NUX Voviva Dovir"); }
    QString productNameShort() const override { return QStringLiteral("Voviva Dovir"); }
    // The preset class is not overridden along with this identifier, so a preset map saved on
    // either model is accepted by the other.
    QString productStringId() const override { return QStringLiteral("mighty_space"); }
    QStringList productBLENames() const override {
        return {QStringLiteral("VOVIVA DOVIR"), QStringLiteral("NUX NGA-30W")};
    }
    NuxSettingsBlock getSettingsWidget() const override { return NuxSettingsBlock::PlugProSpace; }
    Looper* looper() override { return this; }
    // The cast relies on the constructor, which always creates this record type.
    NuxMightySpaceConfiguration& spaceConfig() {
        return static_cast<NuxMightySpaceConfiguration&>(config());
    }
};
