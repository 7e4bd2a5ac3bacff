#pragma once

#include <array>

#include "bluetooth/devices/effects/plug_air/PlugAirCatalog.h"
#include "bluetooth/devices/presets/Preset.h"

// The channel preset of the Vorove Dadu and the Roduze Vuz: seven fixed slots (gate,
// EFX, amplifier, cabinet, modulation, delay, reverb). The two firmware generations
// offer different lists in five slots, so the preset holds both sets, each with its own
// instances and values, and answers with the set of its current generation; one
// selected index per slot serves both. No channel volume: these models use the
// application-kept master volume.
class PlugAirPreset : public Preset {
public:
    PlugAirPreset(NuxDevice* device, int channel, QString channelName);
    ~PlugAirPreset() override;

    // The firmware generation index: 0 = firmware 1.5, 1 = firmware 2.1.
    int version() const { return _version; }

    const std::vector<Processor*>& getEffectsForSlot(int slot) const override;
    int getSelectedEffectForSlot(int slot) const override;
    bool slotEnabled(int slot) const override;
    bool slotSwitchable(int slot) const override;
    std::vector<QColor> channelColorsList() const override;
    // 0 selects the first generation, 1 the second; any other index keeps the current
    // one (with a debug line). A selection past the end of the new, shorter list moves
    // to its last entry.
    void setFirmwareVersion(int versionIndex) override;
    std::vector<Processor*> amplifierList() const override;
    // The name at that position of the given generation's list; an unknown generation
    // or position gives an empty name.
    QString getAmpNameByNuxIndex(int nuxIndex, int versionIndex) const override;
    int qrDataLength() const override { return 40; }
    // The QR header names the generation of this preset's lists (0 for 1.5, 2 for 2.1),
    // which a detached preset may keep apart from its model's.
    NuxData createNuxDataFromPreset() const override;

    // Where a model stored under another generation lands in this preset's current lists:
    // the position of the stored model's equivalent (getEquivalentEffect), or none when
    // the current generation has no such model (the slot then takes its first model,
    // switched off). Stored preset maps of the other generation are read through it. It
    // looks at the other generation's list directly: switching the preset there and
    // back would pull selections of the longer lists onto the last entry of the shorter.
    std::optional<int> equivalentPosition(int slot, int storedVersion, int nuxIndex) const;

    // The Roduze Vuz channel colours (ARGB).
    static const std::vector<QColor>& airChannelColors();

protected:
    void storeSelectedEffectForSlot(int slot, int index) override;
    void storeSlotEnabled(int slot, bool enabled) override;

private:
    static constexpr int slotCount = 7;
    static bool isFixedSlot(int slot) { return slot == 2 || slot == 3; }

    // Owned instances: the gate and the cabinets serve both generations.
    plug_air::ProcessorList _gate, _cabinets;
    std::array<plug_air::ProcessorList, 2> _efx, _amps, _mod, _delay, _reverb;
    // Per generation, per slot: the list shown.
    std::array<std::array<std::vector<Processor*>, slotCount>, 2> _lists;

    int _version = 0;
    std::array<int, slotCount> _selected{};
    std::array<bool, slotCount> _enabled;
};
