#include "platform/PresetLibraryCodec.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <string_view>
#include <thread>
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
        if (keeps(u && u->is_string() ? &u->get_ref<const std::string&>() : nullptr)) return false;
        preset["uuid"] = fresh();
        return true;
    }

    // True when a preset whose "uuid" is that text (nullptr: missing or not a text)
    // keeps it; it is then taken.
    bool keeps(const std::string* uuid) { return uuid && _seen.insert(*uuid).second; }

    // A uuid no preset has, taken.
    std::string fresh() {
        std::string fresh;
        do {
            fresh = uuidV4().toStdString();
        } while (!_seen.insert(fresh).second);
        return fresh;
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

// A preset's text inside the file.
struct Span {
    const char* begin;
    const char* end;
};

// Containers around a preset: the file, "Categories", the category, its "presets".
constexpr int kPresetDepth = 4;

// Finds the presets of {"Categories": [{"presets": [{...}, ...]}, ...]} in the bytes,
// tracking strings and brackets only: checking the JSON is left to the parser. Gives up
// (nothing) on whatever it does not expect, which sends the file to the whole-tree
// decode; it must never cut a valid file anywhere but at its presets.
class LibrarySplitter {
public:
    LibrarySplitter(const char* begin, const char* end) : _p(begin), _end(end) {}

    std::optional<std::vector<Span>> split() {
        static constexpr char kBom[] = "\xEF\xBB\xBF";
        if (_end - _p >= 3 && std::equal(kBom, kBom + 3, _p)) _p += 3;
        skipSpace();
        if (!object(&LibrarySplitter::topMember)) return std::nullopt;
        return std::move(_spans);
    }

private:
    using Member = bool (LibrarySplitter::*)(std::string_view key);

    char peek() const { return _p < _end ? *_p : '\0'; }

    void skipSpace() {
        while (_p < _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t')) ++_p;
    }

    // At a quote: past the closing quote.
    bool skipString() {
        ++_p;
        while (_p < _end) {
            const char c = *_p;
            if (c == '"') {
                ++_p;
                return true;
            }
            if (c == '\\') {
                if (_end - _p < 2) return false;
                ++_p;
            }
            ++_p;
        }
        return false;
    }

    // At an opening bracket: past its closing one.
    bool skipContainer() {
        int depth = 0;
        while (_p < _end) {
            const char c = *_p;
            if (c == '"') {
                if (!skipString()) return false;
                continue;
            }
            ++_p;
            if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth == 0) return true;
            }
        }
        return false;
    }

    bool skipValue() {
        const char c = peek();
        if (c == '"') return skipString();
        if (c == '{' || c == '[') return skipContainer();
        const char* start = _p;
        while (_p < _end && std::string_view(",:{}[]\" \n\r\t").find(*_p) == std::string_view::npos)
            ++_p;
        return _p != start;
    }

    // At '{': reads the members, handing each to member() at its value.
    bool object(Member member) {
        if (peek() != '{') return false;
        ++_p;
        skipSpace();
        if (peek() == '}') {
            ++_p;
            return true;
        }
        while (true) {
            skipSpace();
            if (peek() != '"') return false;
            const char* keyBegin = _p + 1;
            if (!skipString()) return false;
            const std::string_view key(keyBegin, static_cast<size_t>(_p - 1 - keyBegin));
            // An escaped key may spell one we look for.
            if (key.find('\\') != std::string_view::npos) return false;
            skipSpace();
            if (peek() != ':') return false;
            ++_p;
            skipSpace();
            if (!(this->*member)(key)) return false;
            skipSpace();
            if (peek() == ',') {
                ++_p;
                continue;
            }
            if (peek() != '}') return false;
            ++_p;
            return true;
        }
    }

    // At '[': reads the elements, handing each to element().
    template <typename Element>
    bool array(Element element) {
        if (peek() != '[') return false;
        ++_p;
        skipSpace();
        if (peek() == ']') {
            ++_p;
            return true;
        }
        while (true) {
            skipSpace();
            if (!element()) return false;
            skipSpace();
            if (peek() == ',') {
                ++_p;
                continue;
            }
            if (peek() != ']') return false;
            ++_p;
            return true;
        }
    }

    bool topMember(std::string_view key) {
        if (key != "Categories") return skipValue();
        // A repeated key keeps its last value only; the whole tree sorts that out.
        if (_seenCategories) return false;
        _seenCategories = true;
        // Anything else here is an error, and the whole tree names it.
        if (peek() != '[') return false;
        return array([this] {
            if (peek() != '{') return false;
            _seenPresets = false;
            return object(&LibrarySplitter::categoryMember);
        });
    }

    bool categoryMember(std::string_view key) {
        if (key != "presets") return skipValue();
        if (_seenPresets) return false;
        _seenPresets = true;
        if (peek() != '[') return false;
        return array([this] {
            if (peek() != '{') return false;
            const char* begin = _p;
            if (!skipContainer()) return false;
            _spans.push_back({begin, _p});
            return true;
        });
    }

    const char* _p;
    const char* const _end;
    bool _seenCategories = false;
    bool _seenPresets = false;
    std::vector<Span> _spans;
};

// A preset read from its text, with what the uuid pass needs.
struct ParsedPreset {
    std::shared_ptr<StoredPreset> preset;
    std::string uuid;
    bool uuidIsText = false;
};

// Parses every preset on a few threads of our own (decode already runs on the global
// pool, which must not be waited on from inside it). Each worker holds one preset's
// tree at a time. Returns an empty list when any preset is not one the whole-tree
// decode would accept.
std::vector<ParsedPreset> parsePresets(const std::vector<Span>& spans) {
    constexpr size_t kChunk = 16;
    std::vector<ParsedPreset> out(spans.size());
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        try {
            while (!failed.load(std::memory_order_relaxed)) {
                const size_t first = next.fetch_add(kChunk, std::memory_order_relaxed);
                if (first >= spans.size()) return;
                const size_t last = std::min(first + kChunk, spans.size());
                for (size_t i = first; i < last; ++i) {
                    std::optional<Json> map =
                        json_util::parseNested(spans[i].begin, spans[i].end, kPresetDepth);
                    const Json* name = map ? json_util::find(*map, "name") : nullptr;
                    if (!map || !map->is_object() || !name || !name->is_string()) {
                        failed = true;
                        return;
                    }
                    if (const Json* u = json_util::find(*map, "uuid"); u && u->is_string()) {
                        out[i].uuid = u->get<std::string>();
                        out[i].uuidIsText = true;
                    }
                    out[i].preset = StoredPreset::fromMap(std::move(*map));
                }
            }
        } catch (...) {
            failed = true;
        }
    };
    const size_t hardware = std::max(1u, std::thread::hardware_concurrency());
    const size_t workers = std::min(hardware, (spans.size() + kChunk - 1) / kChunk);
    std::vector<std::thread> threads;
    try {
        for (size_t t = 1; t < workers; ++t) threads.emplace_back(work);
    } catch (...) {
        // Fewer threads than asked for still get through the list.
    }
    work();
    for (std::thread& t : threads) t.join();
    if (failed) return {};
    return out;
}

}  // namespace

DecodedLibrary PresetLibraryCodec::decode(const QByteArray& bytes) {
    if (std::optional<DecodedLibrary> d = decodeBySpans(bytes)) return std::move(*d);
    return decodeWholeTree(bytes);
}

DecodedLibrary PresetLibraryCodec::decodeWholeTree(const QByteArray& bytes) {
    QString error;
    std::optional<Json> doc = json_util::parse(bytes, &error);
    if (!doc) return unreadable(error);
    if (doc->is_array()) return decodeOldFormat(*doc);
    if (doc->is_object()) return decodeObject(*doc);
    return unreadable(QStringLiteral("the top level is neither a list nor an object"));
}

std::optional<DecodedLibrary> PresetLibraryCodec::decodeBySpans(const QByteArray& bytes) {
    const char* const data = bytes.constData();
    const std::optional<std::vector<Span>> spans =
        LibrarySplitter(data, data + bytes.size()).split();
    if (!spans) return std::nullopt;

    // The file with each preset replaced by its index: valid exactly when the file is,
    // given that every preset's own text is valid too.
    std::string rest;
    {
        size_t outside = static_cast<size_t>(bytes.size());
        for (const Span& sp : *spans) outside -= static_cast<size_t>(sp.end - sp.begin);
        rest.reserve(outside + spans->size() * 6);
        const char* from = data;
        for (size_t i = 0; i < spans->size(); ++i) {
            rest.append(from, (*spans)[i].begin);
            rest += std::to_string(i);
            from = (*spans)[i].end;
        }
        rest.append(from, data + bytes.size());
    }
    std::optional<Json> doc = json_util::parse(rest);
    rest = std::string();
    if (!doc || !doc->is_object()) return std::nullopt;

    // The category checks of the whole-tree decode, with every preset in its place.
    auto catsIt = doc->find("Categories");
    if (catsIt == doc->end() || !catsIt->is_array()) return std::nullopt;
    size_t next = 0;
    for (const Json& c : *catsIt) {
        if (!c.is_object()) return std::nullopt;
        const Json* name = json_util::find(c, "name");
        if (!name || !name->is_string()) return std::nullopt;
        const Json* presets = json_util::find(c, "presets");
        if (!presets || !presets->is_array()) return std::nullopt;
        for (const Json& p : *presets) {
            if (!p.is_number_unsigned() || p.get<quint64>() != next) return std::nullopt;
            ++next;
        }
    }
    if (next != spans->size()) return std::nullopt;

    std::vector<ParsedPreset> parsed = parsePresets(*spans);
    if (parsed.size() != spans->size()) return std::nullopt;

    DecodedLibrary d;
    const Json* version = json_util::find(*doc, "Version");
    d.version = version ? json_util::toInt(*version).value_or(1) : 1;
    UuidRegistry uuids;
    size_t k = 0;
    for (Json& c : *catsIt) {
        const size_t count = c["presets"].size();
        c["presets"] = nullptr;
        std::vector<std::shared_ptr<StoredPreset>> presets;
        presets.reserve(count);
        for (size_t i = 0; i < count; ++i, ++k) {
            ParsedPreset& p = parsed[k];
            if (!uuids.keeps(p.uuidIsText ? &p.uuid : nullptr)) {
                // Rare: read the preset again and repair it as the whole-tree decode does.
                std::optional<Json> map =
                    json_util::parseNested((*spans)[k].begin, (*spans)[k].end, kPresetDepth);
                if (!map) return std::nullopt;
                (*map)["uuid"] = uuids.fresh();
                p.preset = StoredPreset::fromMap(std::move(*map));
                d.repairedUuids = true;
            }
            presets.push_back(std::move(p.preset));
        }
        d.categories.push_back(PresetCategory::fromHeader(std::move(c), std::move(presets)));
    }
    d.readable = true;
    return d;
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
