#pragma once

#include "bluetooth/devices/effects/plug_pro/PlugProSlot.h"

namespace plug_pro {

// Graphic equalizers. The EQ slot (identifier 4) offers the 6-band and the 10-band one;
// the Bluetooth EQ and the Voviva Dovir's speaker EQ are device settings edited on
// their own pages and belong to no preset, so the slot facts matter only in the slot.
class EQ : public PlugProSlot<Processor, 4, ControllerHandleId::eqOff> {
public:
    using PlugProSlot::PlugProSlot;
    EffectEditorUI editorUI() const override { return EffectEditorUI::EQ; }
};

class EQSixBand : public EQ {
public:
    EQSixBand();
    int nuxIndex() const override { return 1; }
};

// Number 2 names no equalizer: the 10-band one is 3.
class EQTenBand : public EQ {
public:
    EQTenBand();
    int nuxIndex() const override { return 3; }
};

// The ten bands of a device EQ come from an amplifier EQ reply, whose values are 7-bit
// device values in band order: the reply position counts, not the payload index.
// A reply shorter than eleven values leaves the missing bands as they are.
class DeviceEQ : public EQ {
public:
    using EQ::EQ;
    void setupFromNuxPayload(const NuxData& data) override;
};

class EQTenBandBT : public DeviceEQ {
public:
    EQTenBandBT();
    int nuxIndex() const override { return 0; }
};

class EQTenBandSpeaker : public DeviceEQ {
public:
    EQTenBandSpeaker();
    int nuxIndex() const override { return 0; }
};

}  // namespace plug_pro
