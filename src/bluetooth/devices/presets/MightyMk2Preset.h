#pragma once

#include <memory>

#include "bluetooth/devices/presets/FixedSlots.h"
#include "bluetooth/devices/presets/Preset.h"

// The channel preset of the Rodava Zedu RuDO and the Radozi 8VE ZeVU: seven fixed slots
// (gate, EFX, amplifier, cabinet, modulation, delay, reverb) built from the Rodu Vod
// models and their MkII variants, and a channel volume in dB. The payload is the
// generic one at the Rodu Vod byte positions, 113 bytes, with the volume at byte 84.
class MightyMk2Preset : public Preset {
public:
    MightyMk2Preset(NuxDevice* device, int channel, QString channelName);
    ~MightyMk2Preset() override;

    const std::vector<Processor*>& getEffectsForSlot(int slot) const override;
    int getSelectedEffectForSlot(int slot) const override;
    bool slotEnabled(int slot) const override;
    std::vector<QColor> channelColorsList() const override;
    int getEffectArrayIndexFromNuxIndex(NuxFXID fxid, int nuxIndex) const override;
    std::vector<Processor*> amplifierList() const override;
    // The Rodu Vod cabinets, its twenty user cabinets included.
    std::vector<Processor*> cabinetList() const override;
    int qrDataLength() const override { return 113; }

    double volume() const override { return _volume; }
    // Stores the volume (dB, clamped to -12..+12; not a number is ignored) and, with
    // send, sends it to the amplifier.
    void setVolume(double value, bool send) override;
    // floor((dB + 12) / 24 * 100) through the model's channel-volume message.
    void sendVolume() override;
    // The volume as the amplifier reports it, 0..100; nothing is sent.
    void setVolumeRaw(int raw) override;
    // The family has one firmware generation, index 0.
    void setFirmwareVersion(int versionIndex) override;

    void setupPresetFromNuxDataArray(const NuxData& data) override;
    NuxData createNuxDataFromPreset() const override;

    // The channel volume's payload byte.
    static constexpr int volumeByte = 84;

protected:
    void storeSelectedEffectForSlot(int slot, int index) override;
    void storeSlotEnabled(int slot, bool enabled) override;

private:
    // Takes over models built by the Rodu Vod catalog.
    std::vector<Processor*> adopt(std::vector<std::unique_ptr<Processor>> list);

    FixedSlots _slots;
    double _volume = 0.0;
    std::vector<std::unique_ptr<Processor>> _adopted;
};
