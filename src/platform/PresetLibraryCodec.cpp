#include "platform/PresetLibraryCodec.h"

#include <string>
#include <unordered_set>

#include "utilities/Uuid.h"

namespace {

constexpr const char* kDefaultProductId = "mighty_plug_air";

DecodedLibrary unreadable(QString why) {
    DecodedLibrary d;
    d.readable = false;
    d.error = std::move(why);
    return d;
}

// Gives a preset a uuid that no earlier preset of the file has.
class UuidRegistry {
public:
    // True when the preset's uuid had to be replaced.
    bool claim(Json& preset) {
        const Json* u = json_util::find(preset, "uuid");
        if (u && u->is_string() && _seen.insert(u->get<std::string>()).second) return false;
        std::string fresh;
        do {
            fresh = uuidV4().toStdString();
        } while (!_seen.insert(fresh).second);
        preset["uuid"] = fresh;
        return true;
    }

private:
    std::unordered_set<std::string> _seen;
};

std::shared_ptr<StoredPreset> takePreset(Json& slot) {
    Json p = std::move(slot);
    slot = nullptr;  // frees as we go, so the tree and the texts are not both held
    return StoredPreset::fromMap(std::move(p));
}

DecodedLibrary decodeOldFormat(Json& list) {
    DecodedLibrary d;
    d.oldFormat = true;
    d.version = 0;
    UuidRegistry uuids;
    // Check everything first: a half-converted library must never replace the file.
    for (const Json& p : list) {
        if (!p.is_object())
            return unreadable(QStringLiteral("an old-format entry is not an object"));
        const Json* cat = json_util::find(p, "category");
        if (!cat || !cat->is_string())
            return unreadable(QStringLiteral("an old-format entry has no text \"category\""));
        const Json* name = json_util::find(p, "name");
        if (!name || !name->is_string())
            return unreadable(QStringLiteral("an old-format entry has no text \"name\""));
    }
    std::vector<std::string> order;
    std::vector<std::vector<std::shared_ptr<StoredPreset>>> groups;
    for (Json& p : list) {
        if (!p.contains("product_id")) p["product_id"] = kDefaultProductId;
        uuids.claim(p);
        const std::string cat = p["category"].get<std::string>();
        p.erase("category");
        size_t i = 0;
        while (i < order.size() && order[i] != cat) ++i;
        if (i == order.size()) {
            order.push_back(cat);
            groups.emplace_back();
        }
        groups[i].push_back(takePreset(p));
    }
    for (size_t i = 0; i < order.size(); ++i) {
        Json header = Json::object();
        header["name"] = order[i];
        header["presets"] = nullptr;
        d.categories.push_back(PresetCategory::fromHeader(std::move(header), std::move(groups[i])));
    }
    d.readable = true;
    return d;
}

DecodedLibrary decodeObject(Json& doc) {
    DecodedLibrary d;
    const Json* version = json_util::find(doc, "Version");
    d.version = version ? json_util::toInt(*version).value_or(1) : 1;
    auto catsIt = doc.find("Categories");
    if (catsIt == doc.end() || !catsIt->is_array())
        return unreadable(QStringLiteral("no \"Categories\" list"));
    Json& cats = *catsIt;
    for (const Json& c : cats) {
        if (!c.is_object()) return unreadable(QStringLiteral("a category is not an object"));
        const Json* name = json_util::find(c, "name");
        if (!name || !name->is_string())
            return unreadable(QStringLiteral("a category has no text \"name\""));
        const Json* presets = json_util::find(c, "presets");
        if (!presets || !presets->is_array())
            return unreadable(QStringLiteral("a category has no \"presets\" list"));
        for (const Json& p : *presets) {
            if (!p.is_object()) return unreadable(QStringLiteral("a preset is not an object"));
            const Json* pname = json_util::find(p, "name");
            if (!pname || !pname->is_string())
                return unreadable(QStringLiteral("a preset has no text \"name\""));
        }
    }
    UuidRegistry uuids;
    for (Json& c : cats) {
        Json presetsJson = std::move(c["presets"]);
        c["presets"] = nullptr;
        std::vector<std::shared_ptr<StoredPreset>> presets;
        presets.reserve(presetsJson.size());
        for (Json& p : presetsJson) {
            if (uuids.claim(p)) d.repairedUuids = true;
            presets.push_back(takePreset(p));
        }
        d.categories.push_back(PresetCategory::fromHeader(std::move(c), std::move(presets)));
    }
    d.readable = true;
    return d;
}

}  // namespace

DecodedLibrary PresetLibraryCodec::decode(const QByteArray& bytes) {
    QString error;
    std::optional<Json> doc = json_util::parse(bytes, &error);
    if (!doc) return unreadable(error);
    if (doc->is_array()) return decodeOldFormat(*doc);
    if (doc->is_object()) return decodeObject(*doc);
    return unreadable(QStringLiteral("the top level is neither a list nor an object"));
}

std::function<QByteArray()> PresetLibraryCodec::snapshot(
    const std::vector<std::unique_ptr<PresetCategory>>& categories) {
    // Pieces in file order: small glue texts between the shared preset texts.
    auto pieces = std::make_shared<std::vector<std::shared_ptr<const std::string>>>();
    std::string glue = R"({"Version":2,"Categories":[)";
    auto flush = [&]() {
        pieces->push_back(std::make_shared<const std::string>(std::move(glue)));
        glue.clear();
    };
    bool firstCategory = true;
    for (const auto& c : categories) {
        if (!firstCategory) glue += ',';
        firstCategory = false;
        glue += '{';
        bool firstKey = true;
        for (const auto& [key, value] : c->header().items()) {
            if (!firstKey) glue += ',';
            firstKey = false;
            glue += json_util::dump(Json(key));
            glue += ':';
            if (key != "presets") {
                glue += json_util::dump(value);
                continue;
            }
            glue += '[';
            bool firstPreset = true;
            for (const auto& p : c->presets()) {
                if (!firstPreset) glue += ',';
                firstPreset = false;
                flush();
                pieces->push_back(p->text());
            }
            glue += ']';
        }
        glue += '}';
    }
    glue += "]}";
    flush();
    return [pieces]() {
        qsizetype total = 0;
        for (const auto& s : *pieces) total += static_cast<qsizetype>(s->size());
        QByteArray out;
        out.reserve(total);
        for (const auto& s : *pieces) out.append(s->data(), static_cast<qsizetype>(s->size()));
        return out;
    };
}
