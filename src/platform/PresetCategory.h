#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "platform/StoredPreset.h"
#include "utilities/Json.h"

// One named category of the preset library with its presets in library order.
// Its other keys ("uuid", and whatever a newer file put there) keep their order; the
// "presets" key marks where the presets go when the file is written.
class PresetCategory {
public:
    const QString& name() const { return _name; }
    // The category's "uuid"; empty for categories that came from an old-format file.
    QString uuid() const { return json_util::getString(_header, "uuid", QString()); }
    bool hasUuid() const { return json_util::find(_header, "uuid") != nullptr; }

    const std::vector<std::shared_ptr<StoredPreset>>& presets() const { return _presets; }
    int size() const { return static_cast<int>(_presets.size()); }
    bool isEmpty() const { return _presets.empty(); }
    // Index of the first preset of that name, or -1.
    int indexOf(const QString& presetName) const;

    // The category's keys in order, with null in place of the presets.
    const Json& header() const { return _header; }

    // A category made by the library: {"name", "uuid", "presets"}.
    static std::unique_ptr<PresetCategory> create(const QString& name, const QString& uuid);
    // A category read from a file: header holds its keys ("presets" included, any value).
    static std::unique_ptr<PresetCategory> fromHeader(
        Json header, std::vector<std::shared_ptr<StoredPreset>> presets);

private:
    friend class PresetsStorage;
    PresetCategory() = default;
    void setName(const QString& name);
    void setUuid(const QString& uuid);

    Json _header = Json::object();
    QString _name;
    std::vector<std::shared_ptr<StoredPreset>> _presets;
};
