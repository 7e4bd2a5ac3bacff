/*
 * Builds categories and edits their names and uuids, keeping the name both in the JSON header that
 * gets written and in a QString for lookups.
 */
#include "platform/PresetCategory.h"

int PresetCategory::indexOf(const QString& presetName) const {
    for (size_t i = 0; i < _presets.size(); ++i)
        if (_presets[i]->name() == presetName) return static_cast<int>(i);
    return -1;
}

std::unique_ptr<PresetCategory> PresetCategory::create(const QString& name, const QString& uuid) {
    std::unique_ptr<PresetCategory> c(new PresetCategory());
    c->_header["name"] = name.toStdString();
    c->_header["uuid"] = uuid.toStdString();
    c->_header["presets"] = nullptr;
    c->_name = name;
    return c;
}

std::unique_ptr<PresetCategory> PresetCategory::fromHeader(
    Json header, std::vector<std::shared_ptr<StoredPreset>> presets) {
    std::unique_ptr<PresetCategory> c(new PresetCategory());
    c->_header = std::move(header);
    // Emptied in place, so the key keeps its position; without this key
    // PresetLibraryCodec::snapshot() would write none of the category's presets.
    c->_header["presets"] = nullptr;
    c->_name = json_util::getString(c->_header, "name", QString());
    c->_presets = std::move(presets);
    return c;
}

void PresetCategory::setName(const QString& name) {
    // Both copies change together: snapshot() writes the header's, name() returns the other.
    _header["name"] = name.toStdString();
    _name = name;
}

void PresetCategory::setUuid(const QString& uuid) {
    // Adds the key when an old-format category has none.
    _header["uuid"] = uuid.toStdString();
}
