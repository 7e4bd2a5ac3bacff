#pragma once

#include <vector>

#include "bluetooth/devices/NuxDevice.h"

// A small amplifier model for preset tests: five slots, QR header 42/1, and counters
// for the two sends. Its streams are the real NuxDevice signals.
class FakeNuxDevice : public NuxDevice {
public:
    static constexpr int kQRId = 42;
    static constexpr int kQRVersion = 1;

    FakeNuxDevice() {
        const char* keys[] = {"gate", "amp", "mod", "delay", "reverb"};
        for (int i = 0; i < 5; ++i) {
            ProcessorInfo info;
            info.shortName = info.longName = info.keyName = QString::fromLatin1(keys[i]);
            info.nuxFXID = NuxFXID(i);
            info.color = QColor::fromRgba(0xFF000000u | static_cast<unsigned>(0x10 * (i + 1)));
            _infos.push_back(info);
        }
    }

    int effectsChainLength() const override { return 5; }
    int amplifierSlotIndex() const override { return 1; }
    int deviceQRId() const override { return kQRId; }
    int deviceQRVersion() const override { return kQRVersion; }
    bool checkQRValid(int id, int version) const override {
        return id == kQRId && version == kQRVersion;
    }
    const ProcessorInfo* getProcessorInfoByFXID(NuxFXID id) const override {
        // Slot 4 has no descriptor, so the grey fallback can be seen.
        if (id.toInt() < 0 || id.toInt() >= 4) return nullptr;
        return &_infos[id.toInt()];
    }
    void sendFullPresetSettings() override { ++fullPresetSends; }
    void sendChannelVolume(int value) override { volumeSends.push_back(value); }

    int fullPresetSends = 0;
    std::vector<int> volumeSends;

private:
    std::vector<ProcessorInfo> _infos;
};
