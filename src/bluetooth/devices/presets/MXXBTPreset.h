#pragma once

#include "bluetooth/devices/presets/FixedSlots.h"
#include "bluetooth/devices/presets/Preset.h"

// The channel preset of the Zoreva 20/40 ZO: gate, one amplifier that cannot be switched off,
// modulation, delay and reverb. No channel volume (the model emulates a master volume);
// the generic 40-byte payload.
class MXXBTPreset : public Preset {
public:
    MXXBTPreset(NuxDevice* device, int channel, QString channelName);

    const std::vector<Processor*>& getEffectsForSlot(int slot) const override;
    int getSelectedEffectForSlot(int slot) const override;
    bool slotEnabled(int slot) const override;
    bool slotSwitchable(int slot) const override;
    QColor effectColor(int slot) const override;
    std::vector<Processor*> amplifierList() const override;
    int qrDataLength() const override { return 40; }

protected:
    void storeSelectedEffectForSlot(int slot, int index) override;
    void storeSlotEnabled(int slot, bool enabled) override;

private:
    FixedSlots _slots;
};
