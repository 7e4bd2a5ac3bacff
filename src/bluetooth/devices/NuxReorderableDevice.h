#pragma once

#include "bluetooth/devices/NuxDevice.h"

// A model whose effect chain order is part of every preset (Dururo Zaza Dez, Voviva
// Dovir): a slot number is a position in the current channel's chain, and the slot
// lookups go through that chain.
class NuxReorderableDevice : public NuxDevice {
    Q_OBJECT
public:
    bool effectsReorderable() const override { return true; }
    std::optional<int> getSlotByEffectKeyName(const QString& key) const override;
    const ProcessorInfo* getProcessorInfoByFXID(NuxFXID id) const override;
    // The chain positions of the amplifier (identifier 3) and the cabinet (identifier 9)
    // in the current channel's preset; 3 and 9 when the chain lacks them.
    int amplifierSlotIndex() const override;
    int cabinetSlotIndex() const override;

protected:
    using NuxDevice::NuxDevice;

private:
    int chainPositionOf(int fxid, int fallback) const;
};
