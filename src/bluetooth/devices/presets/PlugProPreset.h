#pragma once

#include <array>

#include "bluetooth/devices/effects/plug_pro/PlugProCatalog.h"
#include "bluetooth/devices/presets/Preset.h"

// The channel preset of the Dururo Zaza Dez and the Voviva Dovir. Its slots can be put
// in any order: the preset keeps one effect group per identifier (0 to 9) and a chain
// of nine identifiers saying which group sits at which slot position. It also keeps
// the channel volume in dB. Slot operations map the position through the chain.
//
// The chain is always a permutation of the identifiers 1 to 9: every way of changing
// it (a move, a payload, a stored map, the amplifier's report) keeps it one, so every
// slot position has models to show, send and write.
class PlugProPreset : public Preset {
public:
    static constexpr int chainLength = 9;
    // Gate, compressor, modulation, EFX, amplifier, cabinet, EQ, delay, reverb.
    static constexpr std::array<int, chainLength> defaultChain{5, 1, 6, 2, 3, 9, 4, 8, 7};

    PlugProPreset(NuxDevice* device, int channel, QString channelName);
    ~PlugProPreset() override;

    const std::vector<Processor*>& getEffectsForSlot(int slot) const override;
    int getSelectedEffectForSlot(int slot) const override;
    bool slotEnabled(int slot) const override;
    NuxFXID getFXIDFromSlot(int slot) const override;
    std::optional<int> getSlotFromFXID(NuxFXID fxid) const override;
    std::vector<QColor> channelColorsList() const override;
    int getEffectArrayIndexFromNuxIndex(NuxFXID fxid, int nuxIndex) const override;
    std::vector<Processor*> amplifierList() const override;
    std::vector<Processor*> cabinetList() const override;
    int qrDataLength() const override { return 113; }
    void setupPresetFromNuxDataArray(const NuxData& data) override;
    NuxData createNuxDataFromPreset() const override;

    // The family has a single firmware generation, index 0; any other is refused with a
    // debug line and changes nothing.
    void setFirmwareVersion(int versionIndex) override;

    // ---- channel volume, -12 to +12 dB ----
    double volume() const override { return _volume; }
    // Stores the value (clamped; a value that is not a number is ignored) and, with
    // send, sends it.
    void setVolume(double value, bool send) override;
    // Sends the volume through the model as the amplifier takes it (0 to 100).
    void sendVolume() override;
    // The volume reported by the amplifier (0 to 100), stored without sending.
    void setVolumeRaw(int raw) override;
    // The 0..100 byte of a volume in dB: floor((dB + 12) / 24 * 100).
    static int volumeToRaw(double dB);

    // ---- the chain ----
    const std::array<NuxFXID, chainLength>& chain() const { return _chain; }
    // Puts fxid (1 to 9) at a position, without announcement; the identifier that was
    // there moves to fxid's old position, so the chain stays a permutation. Setting the
    // positions in order from a full list therefore gives exactly that list.
    void setFXIDAtSlot(int position, NuxFXID fxid);
    // Replaces the chain whole; refused (false, chain unchanged) unless ids is a
    // permutation of 1 to 9.
    bool setChain(const std::vector<int>& ids) override;

    // ---- by identifier ----
    const std::vector<Processor*>& effectsForFXID(int fxid) const;
    int selectedForFXID(int fxid) const;
    bool enabledForFXID(int fxid) const;

    static const std::vector<QColor>& plugProChannelColors();

protected:
    void storeSelectedEffectForSlot(int slot, int index) override;
    void storeSlotEnabled(int slot, bool enabled) override;
    void storeSlotSwap(int from, int to) override;

private:
    static constexpr int groupCount = 10;
    static bool validFXID(int fxid) { return fxid >= 0 && fxid < groupCount; }
    // The chain entry of a position, or -1 outside the chain.
    int fxidAt(int slot) const;

    std::array<plug_pro::ProcessorList, groupCount> _owned;
    std::array<std::vector<Processor*>, groupCount> _groups;
    std::array<int, groupCount> _selected{};
    std::array<bool, groupCount> _enabled;
    std::array<NuxFXID, chainLength> _chain;
    double _volume = 0.0;
};
