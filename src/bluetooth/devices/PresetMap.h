#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "utilities/Json.h"

class NuxDevice;
class Preset;

// The stored form of one channel preset: a JSON object whose key order matters. It is
// written from a model's current channel and read back either into the amplifier's
// current channel (sending every part of it) or into a detached preset for a QR text.
//
//   {"channel": 2, "product_id": "mighty_plug_pro", "version": 0, "volume": -3.6,
//    "gate": {"fx_type": 1, "enabled": true, "sensitivity": 50.0, "decay": 50.0},
//    ... one object per slot, in slot order (chain order on reorderable models) ...,
//    "inactiveEffects": {"amp": [{"fx_type": 2, "gain": 65.0, ...}, ...], ...}}
//
// Maps come from backup files and QR exchange, so the reader trusts nothing: a slot
// object or parameter of the wrong type is skipped, values are clamped to their
// parameter's range, and a map whose "version" or "channel" the model cannot take is
// refused before anything is cleared, changed or sent.
class PresetMap {
public:
    static bool isPresetSupported(const NuxDevice& device, const Json& map);

    // What the reader needs of a map before it changes anything: a "version" the model
    // has (absent: 0, the maps of old libraries carry none) and a "channel" it has.
    struct Header {
        int version = 0;
        int channel = 0;
    };
    static std::optional<Header> readHeader(const NuxDevice& device, const Json& map,
                                            QString* why = nullptr);
    // Whether a stored preset can be loaded into the model: made for its preset class
    // and with a header the reader takes. The preset list, the picker and the load
    // itself go by this one rule.
    static bool isPresetLoadable(const NuxDevice& device, const Json& map);

    // The current channel's preset as a map.
    static Json toJson(const NuxDevice& device);

    struct LoadResult {
        bool accepted = false;
        QString error;                   // why a map was refused
        std::unique_ptr<Preset> preset;  // the detached preset of a qrOnly load
    };
    // Loads a map: into the current channel of the connected amplifier, or (qrOnly)
    // into a new detached preset, leaving the amplifier, the current channel and the
    // write queue untouched. cabinetLevel overrides the cabinet's "level" (a jam-track
    // event). dontChangeChannel keeps the selected channel unless the model's presets
    // belong to a channel.
    static LoadResult fromJson(NuxDevice& device, const Json& map,
                               std::optional<double> cabinetLevel = std::nullopt,
                               bool dontChangeChannel = false, bool qrOnly = false);

    // The QR text of a stored map, built from a detached preset; nothing when the map
    // is refused.
    static std::optional<QString> jsonToQR(NuxDevice& device, const Json& map);
};
