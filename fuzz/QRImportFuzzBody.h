#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

#include "FuzzInputScope.h"
#include "support/FakeNuxDevice.h"
#include "support/FakePreset.h"

// Arbitrary text into the preset QR import. Returns false when an invariant breaks:
// a refused text must change nothing and send nothing; an accepted one must export to
// a text that imports to the same preset.
inline bool fuzzQRImport(const std::uint8_t* data, std::size_t size) {
    const FuzzInputScope scope;
    FakeNuxDevice device;
    FakePreset preset(&device);
    const NuxData before = preset.createNuxDataFromPreset();

    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const PresetQRError result = preset.setupPresetFromQRData(text);
    const NuxData after = preset.createNuxDataFromPreset();
    if (after.size() != before.size()) return false;
    if (result != PresetQRError::Ok) return after == before && device.fullPresetSends == 0;
    if (device.fullPresetSends != 1) return false;

    FakePreset copy(&device);
    if (copy.setupPresetFromQRData(Preset::qrTextFromData(after)) != PresetQRError::Ok)
        return false;
    return copy.createNuxDataFromPreset() == after;
}
