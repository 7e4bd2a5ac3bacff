/*
 * Combines the fake effects into a preset with five slots and holds the selected effect and on/off
 * state of each in plain arrays. The getters accept a slot number outside 0 to 4 and give a
 * neutral answer, while the store methods index directly.
 */
#pragma once

#include <array>

#include "bluetooth/devices/effects/NoiseGate2Param.h"
#include "bluetooth/devices/presets/Preset.h"
#include "support/FakeEffects.h"

// The preset kind of FakeNuxDevice: five fixed slots with every byte layout the
// generic reader meets, a 40-byte payload, and slot 1 that cannot be switched.
class FakePreset : public Preset {
public:
    FakePreset(NuxDevice* device, int channel = 0, QString channelName = QString())
        : Preset(device, channel, std::move(channelName)) {
        _slots[0] = {make<NoiseGate2Param>()};
        _slots[1] = {make<fake::SingleAmp>()};
        // The order here is what a selected index refers to: index 2 is Phaser, although its
        // effect number is 3.
        _slots[2] = {make<fake::Chorus>(), make<fake::Flanger>(), make<fake::Phaser>()};
        _slots[3] = {make<fake::EchoDelay>(), make<fake::TapeDelay>()};
        _slots[4] = {make<fake::Room>(), make<fake::Hall>()};
    }

    const std::vector<Processor*>& getEffectsForSlot(int slot) const override {
        if (slot < 0 || slot >= 5) return noEffects();
        return _slots[slot];
    }
    int getSelectedEffectForSlot(int slot) const override {
        return (slot >= 0 && slot < 5) ? _selected[slot] : 0;
    }
    bool slotEnabled(int slot) const override {
        // Slot 1 reports on whatever _enabled[1] holds, in step with slotSwitchable.
        return (slot >= 0 && slot < 5 && slot != 1) ? _enabled[slot] : true;
    }
    bool slotSwitchable(int slot) const override { return slot != 1; }
    std::vector<Processor*> amplifierList() const override { return _slots[1]; }
    int qrDataLength() const override { return 40; }

    // What the last storeSlotSwap got, to see the base's checks.
    std::vector<std::pair<int, int>> swaps;

protected:
    // There is no range check here, so slot must already be 0 to 4.
    void storeSelectedEffectForSlot(int slot, int index) override { _selected[slot] = index; }
    void storeSlotEnabled(int slot, bool enabled) override { _enabled[slot] = enabled; }
    // Only records the pair; the slots keep their places.
    void storeSlotSwap(int from, int to) override { swaps.emplace_back(from, to); }

private:
    std::array<std::vector<Processor*>, 5> _slots;
    std::array<int, 5> _selected{};
    std::array<bool, 5> _enabled{true, true, true, true, true};
};
