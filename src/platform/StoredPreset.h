#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "utilities/Json.h"
#include "utilities/PackedText.h"

class PresetsStorage;

// One preset of the library: the preset map of an amplifier channel plus "name",
// "uuid" and, for imported presets not yet opened, "new".
//
// A large library holds thousands of these, so a preset is kept as its compact JSON
// text, packed (just after loading: held where it stands in the file), until someone
// asks for the map; the fields the lists and lookups need
// are kept beside it. Once asked for, the map stays (holders of the reference keep it valid).
// Only the library changes a stored preset.
class StoredPreset {
public:
    // What a preset keeps beside its text (see the accessors below).
    struct Fields {
        QString name;
        QString uuid;
        QString productId;
        int channel = 0;
        bool hasNew = false;
    };

    // The whole stored map, in its stored key order.
    const Json& map() const;
    // A deep copy of the map that shares nothing with the library.
    Json copyMap() const;
    // fn's answer about the map; a preset held as text is read for the call only, so
    // looking through many presets does not keep their maps.
    bool withMap(const std::function<bool(const Json&)>& fn) const;
    // The compact JSON text of the map.
    std::shared_ptr<const std::string> text() const;
    // The same text as it is held (cheap: shared, not unpacked).
    std::shared_ptr<const PackedText> packedText() const;

    const QString& name() const { return _name; }
    const QString& uuid() const { return _uuid; }
    // "product_id", empty when absent.
    const QString& productId() const { return _productId; }
    // "channel", 0 when absent or not an integer.
    int channel() const { return _channel; }
    // True while the preset carries the mark of an import not yet opened.
    bool hasNewFlag() const { return _hasNew; }

    // Builds a stored preset from a map (which must be an object). With keepMap false
    // only the text is kept.
    static std::shared_ptr<StoredPreset> fromMap(Json map, bool keepMap = false);
    // Builds a stored preset from text exactly as json_util::dump writes the map, with
    // the fields read from it: the text is kept, packed, byte for byte. With a holder
    // (which keeps the text's bytes alive and unchanged) the text is held where it stands
    // until the library packs it (PresetsStorage::packHeldTexts).
    static std::shared_ptr<StoredPreset> fromWrittenText(std::string_view text, Fields fields,
                                                         std::shared_ptr<const void> holder = {});

private:
    friend class PresetsStorage;
    StoredPreset() = default;

    // Changes the map (through fn) and refreshes the kept fields.
    void edit(const std::function<void(Json&)>& fn);
    // Replaces the whole content; holders of map() see the new content.
    void replace(Json map);
    void refreshFields(const Json& map);

    mutable std::shared_ptr<const PackedText> _text;  // null when only the map is current
    mutable std::unique_ptr<Json> _map;               // null until asked for
    QString _name;
    QString _uuid;
    QString _productId;
    int _channel = 0;
    bool _hasNew = false;
};
