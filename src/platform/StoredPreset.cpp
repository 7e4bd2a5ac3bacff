/*
 * Holds a preset as packed text, as a parsed map, or as both, with at least one of the two
 * present. Reads use whichever form is there: map() and the text getters keep what they had to
 * make, while copyMap() and withMap() parse a temporary. Changes go through edit(), which leaves a
 * single current form and refreshes the fields kept for lookups.
 */
#include "platform/StoredPreset.h"

#include <limits>

namespace {

Json parseOwnText(const PackedText& text) {
    // Our own compact dump of a tree that was depth-checked when it came in.
    return Json::parse(text.unpack());
}

}  // namespace

std::shared_ptr<StoredPreset> StoredPreset::fromMap(Json map, bool keepMap) {
    std::shared_ptr<StoredPreset> p(new StoredPreset());
    // Reads the fields first, because the branch below may move the map away.
    p->refreshFields(map);
    if (keepMap) {
        p->_map = std::make_unique<Json>(std::move(map));
    } else {
        p->_text = PackedText::pack(json_util::dump(map));
    }
    return p;
}

std::shared_ptr<StoredPreset> StoredPreset::fromWrittenText(std::string_view text, Fields fields,
                                                            std::shared_ptr<const void> holder) {
    std::shared_ptr<StoredPreset> p(new StoredPreset());
    p->_text = holder ? PackedText::hold(text, std::move(holder)) : PackedText::pack(text);
    p->_name = std::move(fields.name);
    p->_uuid = std::move(fields.uuid);
    p->_productId = std::move(fields.productId);
    p->_channel = fields.channel;
    p->_hasNew = fields.hasNew;
    return p;
}

const Json& StoredPreset::map() const {
    // The text stays beside the new map; both say the same until the next edit().
    if (!_map) _map = std::make_unique<Json>(parseOwnText(*_text));
    return *_map;
}

Json StoredPreset::copyMap() const {
    if (_map) return json_util::deepCopy(*_map);
    return parseOwnText(*_text);
}

bool StoredPreset::withMap(const std::function<bool(const Json&)>& fn) const {
    if (_map) return fn(*_map);
    return fn(parseOwnText(*_text));
}

std::shared_ptr<const std::string> StoredPreset::text() const {
    if (_text) return std::make_shared<const std::string>(_text->unpack());
    auto dumped = std::make_shared<const std::string>(json_util::dump(*_map));
    _text = PackedText::pack(*dumped);
    return dumped;
}

std::shared_ptr<const PackedText> StoredPreset::packedText() const {
    if (!_text) _text = PackedText::pack(json_util::dump(*_map));
    return _text;
}

void StoredPreset::edit(const std::function<void(Json&)>& fn) {
    if (_map) {
        fn(*_map);
        // The map was changed in place, so references from map() stay valid. The text must go, or
        // text() and packedText() would hand out the old content.
        _text.reset();
        refreshFields(*_map);
        return;
    }
    // Not asked for yet: stay a text, so edits do not grow the library's memory.
    Json m = parseOwnText(*_text);
    fn(m);
    refreshFields(m);
    _text = PackedText::pack(json_util::dump(m));
}

void StoredPreset::replace(Json map) {
    // Assigns into the existing Json object instead of making a new one, so its address does not
    // change for holders of map().
    edit([&map](Json& m) { m = std::move(map); });
}

void StoredPreset::refreshFields(const Json& map) {
    _name = json_util::getString(map, "name", QString());
    _uuid = json_util::getString(map, "uuid", QString());
    _productId = json_util::getString(map, "product_id", QString());
    const qint64 ch = json_util::getInt(map, "channel", 0);
    // A number beyond int gives 0 instead of being cut down: 4294967297 would otherwise turn into
    // channel 1.
    _channel = (ch < std::numeric_limits<int>::min() || ch > std::numeric_limits<int>::max())
                   ? 0
                   : static_cast<int>(ch);
    _hasNew = json_util::find(map, "new") != nullptr;
}
