/*
 * Answers a preset's questions about its device from a few fixed figures, so presets can be tested
 * without the real device classes. The three factories supply slot count, QR id and one colour per
 * slot; the constructor turns the colours into a table that getProcessorInfoByFXID later serves.
 */
#pragma once

#include <memory>
#include <vector>

#include "support/FakeNuxDevice.h"

// A stand-in for the Lite, 8BT and 20/40 BT models as their presets see them: the
// model's slot count, amplifier slot, QR header and slot colours.
class LiteFamilyFakeDevice : public FakeNuxDevice {
public:
    // Each entry's id equals its position, which is what lets the lookup use the id as an index.
    // Pass one colour per slot: the lengths are not compared, and a slot without a colour gets a
    // null info.
    LiteFamilyFakeDevice(int slots, int qrId, std::vector<unsigned> colors)
        : _slots(slots), _qrId(qrId) {
        for (size_t i = 0; i < colors.size(); ++i) {
            ProcessorInfo info;
            info.nuxFXID = NuxFXID(static_cast<int>(i));
            info.color = QColor::fromRgba(colors[i]);
            _infos.push_back(info);
        }
    }
    static std::unique_ptr<LiteFamilyFakeDevice> lite() {
        return std::make_unique<LiteFamilyFakeDevice>(
            4, 9, std::vector<unsigned>{0xFF4CAF50, 0xFF4CAF50, 0xFF4DD0E1, 0xFFFF9800});
    }
    static std::unique_ptr<LiteFamilyFakeDevice> bt8() {
        return std::make_unique<LiteFamilyFakeDevice>(
            5, 12,
            std::vector<unsigned>{0xFF4CAF50, 0xFF4CAF50, 0xFF4DD0E1, 0xFF448AFF, 0xFFFF9800});
    }
    static std::unique_ptr<LiteFamilyFakeDevice> bt2040() {
        return std::make_unique<LiteFamilyFakeDevice>(
            5, 7,
            std::vector<unsigned>{0xFF4CAF50, 0xFF4CAF50, 0xFF4DD0E1, 0xFF448AFF, 0xFFFF9800});
    }

    int effectsChainLength() const override { return _slots; }
    int amplifierSlotIndex() const override { return 1; }
    int deviceQRId() const override { return _qrId; }
    int deviceQRVersion() const override { return 1; }
    // Only the id decides; the version is ignored.
    bool checkQRValid(int id, int) const override { return id == _qrId; }
    // The pointer leads into this device's own table and is valid while the device lives. Negative
    // or too large ids give null.
    const ProcessorInfo* getProcessorInfoByFXID(NuxFXID id) const override {
        const int i = id.toInt();
        return (i >= 0 && i < static_cast<int>(_infos.size())) ? &_infos[i] : nullptr;
    }

private:
    int _slots;
    int _qrId;
    std::vector<ProcessorInfo> _infos;
};
