#pragma once

#include <vector>

#include "bluetooth/devices/NuxDevice.h"

// The Dururo Zaza Dez as its presets see it: nine slots, QR header 15/1, the nine slot
// descriptors of identifiers 1 to 9 (none for the wah placeholder), and a record of
// the two sends.
class PlugProFakeDevice : public NuxDevice {
public:
    PlugProFakeDevice() {
        const struct {
            const char* key;
            unsigned color;
        } rows[] = {{"comp", 0xFFCDDC39},  {"efx", 0xFFFF9800},    {"amp", 0xFFF44336},
                    {"eq", 0xFFE0E0E0},    {"gate", 0xFF4CAF50},   {"mod", 0xFF7E57C2},
                    {"delay", 0xFF4DD0E1}, {"reverb", 0xFFCE93D8}, {"cabinet", 0xFF29B6F6}};
        for (int i = 0; i < 9; ++i) {
            ProcessorInfo info;
            info.shortName = info.longName = info.keyName = QString::fromLatin1(rows[i].key);
            info.nuxFXID = NuxFXID(i + 1);
            info.color = rows[i].color;
            _infos.push_back(info);
        }
    }

    int effectsChainLength() const override { return 9; }
    int amplifierSlotIndex() const override { return 4; }
    int deviceQRId() const override { return 15; }
    int deviceQRVersion() const override { return 1; }
    bool checkQRValid(int id, int version) const override { return id == 15 && version == 1; }
    const ProcessorInfo* getProcessorInfoByFXID(NuxFXID id) const override {
        const int i = id.toInt();
        return i >= 1 && i <= 9 ? &_infos[i - 1] : nullptr;
    }
    void sendFullPresetSettings() override { ++fullPresetSends; }
    void sendChannelVolume(int value) override { volumeSends.push_back(value); }

    int fullPresetSends = 0;
    std::vector<int> volumeSends;

private:
    std::vector<ProcessorInfo> _infos;
};
