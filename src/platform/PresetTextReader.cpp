#include "platform/PresetTextReader.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace od = simdjson::ondemand;

namespace {

// The escapes the writer uses: \" \\ \b \f \n \r \t, and \u00XX (lower-case hex) for the
// other control characters; every other character is written as itself.
constexpr std::array<bool, 256> kPlainByte = [] {
    std::array<bool, 256> t{};
    for (int c = 0x20; c < 256; ++c) t[static_cast<size_t>(c)] = c != '"' && c != '\\';
    return t;
}();

int lowerHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The text's content starts at p; returns its closing quote, or nullptr when the text
// is not spelled as the writer spells it (or does not end before end).
const char* writtenTextEnd(const char* p, const char* end) {
    while (p < end) {
        if (kPlainByte[static_cast<unsigned char>(*p)]) {
            ++p;
            continue;
        }
        if (*p == '"') return p;
        if (*p != '\\' || end - p < 2) return nullptr;
        switch (p[1]) {
            case '"':
            case '\\':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                p += 2;
                continue;
            case 'u':
                break;
            default:
                return nullptr;
        }
        if (end - p < 6 || p[2] != '0' || p[3] != '0' || (p[4] != '0' && p[4] != '1'))
            return nullptr;
        const int low = lowerHex(p[5]);
        if (low < 0) return nullptr;
        const int code = (p[4] - '0') * 16 + low;
        if (code == 0x08 || code == 0x09 || code == 0x0A || code == 0x0C || code == 0x0D)
            return nullptr;
        p += 6;
    }
    return nullptr;
}

// The text a written-form content stands for.
std::string unescapeWritten(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out += raw[i];
            continue;
        }
        const char e = raw[++i];
        switch (e) {
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                out += static_cast<char>((raw[i + 3] - '0') * 16 + lowerHex(raw[i + 4]));
                i += 4;
                break;
            default:  // " and backslash
                out += e;
                break;
        }
    }
    return out;
}

QString qtext(std::string_view raw) {
    if (raw.find('\\') == std::string_view::npos)
        return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
    const std::string s = unescapeWritten(raw);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// How the writer spells a number, written into buf; returns the end.
char* writtenNumber(char* buf, char* last, const od::number& n, bool* ok) {
    switch (n.get_number_type()) {
        case od::number_type::signed_integer:
            return std::to_chars(buf, last, n.get_int64()).ptr;
        case od::number_type::unsigned_integer:
            return std::to_chars(buf, last, n.get_uint64()).ptr;
        case od::number_type::floating_point_number:
            break;
    }
    const double d = n.get_double();
    if (!std::isfinite(d)) {
        *ok = false;
        return buf;
    }
    // The writer's own digits: the tree's dump formats reals with this function.
    return nlohmann::detail::to_chars(buf, last, d);
}

// Number spellings already found to be the writer's: a library holds the same few
// hundred values over and over, and formatting a real to compare is the dearest check.
// Holds only spellings that passed the full check, so a hit is that check's answer.
class NumberMemo {
public:
    bool known(std::string_view token) const {
        if (token.size() > kLongest) return false;
        const Slot& s = _slots[slotOf(token)];
        return s.size == token.size() && std::memcmp(s.text, token.data(), token.size()) == 0;
    }
    void remember(std::string_view token) {
        if (token.size() > kLongest) return;
        Slot& s = _slots[slotOf(token)];
        s.size = static_cast<unsigned char>(token.size());
        std::memcpy(s.text, token.data(), token.size());
    }

private:
    static constexpr size_t kLongest = 23;
    // Well above the distinct values of a library (a thousand reals of one decimal and a
    // few integers), so few of them push each other out.
    static constexpr size_t kSlots = 4096;
    struct Slot {
        unsigned char size = 0;
        char text[kLongest];
    };
    static size_t slotOf(std::string_view token) {
        uint32_t h = 2166136261u;
        for (const char ch : token) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
        return h & (kSlots - 1);
    }
    Slot _slots[kSlots];
};

enum class TopKey { other, name, uuid, productId, channel, isNew };

TopKey topKey(std::string_view key) {
    if (key == "name") return TopKey::name;
    if (key == "uuid") return TopKey::uuid;
    if (key == "product_id") return TopKey::productId;
    if (key == "channel") return TopKey::channel;
    if (key == "new") return TopKey::isNew;
    return TopKey::other;
}

}  // namespace

struct PresetTextReader::Impl {
    od::parser parser;
    std::string padded;  // a copy of a text that ends too close to the readable bytes
    // Keys of the objects being read, one list per level, reused from preset to preset.
    std::vector<std::vector<std::string_view>> keys;
    const char* end = nullptr;
    int maxDepth = 0;
    size_t length = 0;  // bytes the text takes when written compactly, so far
    Result result;
    bool nameIsText = false;
    NumberMemo numbers;

    bool value(od::value v, int depth, TopKey key);
    bool object(od::object o, int depth);
    bool distinct(std::vector<std::string_view>& k);
};

bool PresetTextReader::Impl::distinct(std::vector<std::string_view>& k) {
    if (k.size() <= 16) {
        for (size_t i = 1; i < k.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                if (k[i] == k[j]) return false;
        return true;
    }
    std::sort(k.begin(), k.end());
    return std::adjacent_find(k.begin(), k.end()) == k.end();
}

bool PresetTextReader::Impl::object(od::object o, int depth) {
    std::vector<std::string_view>& k = keys[static_cast<size_t>(depth)];
    k.clear();
    length += 2;
    for (auto f : o) {
        od::field field;
        if (std::move(f).get(field)) return false;
        const char* keyBegin = field.key().raw();
        const char* keyEnd = writtenTextEnd(keyBegin, end);
        if (!keyEnd) return false;
        const std::string_view name(keyBegin, static_cast<size_t>(keyEnd - keyBegin));
        if (!k.empty()) ++length;   // the comma
        length += name.size() + 3;  // quotes and colon
        k.push_back(name);
        if (!value(field.value(), depth, depth == 1 ? topKey(name) : TopKey::other)) return false;
    }
    return distinct(k);
}

bool PresetTextReader::Impl::value(od::value v, int depth, TopKey key) {
    od::json_type type;
    if (v.type().get(type)) return false;
    switch (type) {
        case od::json_type::object: {
            if (depth + 1 > maxDepth) return false;
            od::object o;
            if (v.get_object().get(o)) return false;
            return object(o, depth + 1);
        }
        case od::json_type::array: {
            if (depth + 1 > maxDepth) return false;
            od::array a;
            if (v.get_array().get(a)) return false;
            length += 2;
            bool first = true;
            for (auto e : a) {
                od::value element;
                if (std::move(e).get(element)) return false;
                if (!first) ++length;
                first = false;
                if (!value(element, depth + 1, TopKey::other)) return false;
            }
            return true;
        }
        case od::json_type::string: {
            const std::string_view token = v.raw_json_token();
            if (token.size() < 2 || token.front() != '"') return false;
            const char* close = writtenTextEnd(token.data() + 1, token.data() + token.size());
            if (close != token.data() + token.size() - 1) return false;
            length += token.size();
            const std::string_view raw(token.data() + 1, token.size() - 2);
            switch (key) {
                case TopKey::name:
                    result.fields.name = qtext(raw);
                    nameIsText = true;
                    break;
                case TopKey::uuid:
                    result.uuid = unescapeWritten(raw);
                    result.fields.uuid = QString::fromStdString(result.uuid);
                    result.uuidIsText = true;
                    break;
                case TopKey::productId:
                    result.fields.productId = qtext(raw);
                    break;
                default:
                    break;
            }
            break;
        }
        case od::json_type::number: {
            const std::string_view token = v.raw_json_token();
            // The channel's value is needed, not only its spelling.
            if (key != TopKey::channel && numbers.known(token)) {
                length += token.size();
                break;
            }
            od::number n;
            if (v.get_number().get(n)) return false;
            char buf[64];
            bool ok = true;
            const char* e = writtenNumber(buf, buf + sizeof buf, n, &ok);
            if (!ok || std::string_view(buf, static_cast<size_t>(e - buf)) != token) return false;
            numbers.remember(token);
            length += token.size();
            if (key == TopKey::channel && n.get_number_type() == od::number_type::signed_integer) {
                const int64_t c = n.get_int64();
                result.fields.channel =
                    c < std::numeric_limits<int>::min() || c > std::numeric_limits<int>::max()
                        ? 0
                        : static_cast<int>(c);
            }
            break;
        }
        case od::json_type::boolean: {
            const std::string_view token = v.raw_json_token();
            bool b;
            if (v.get_bool().get(b) || token != (b ? "true" : "false")) return false;
            length += token.size();
            break;
        }
        case od::json_type::null: {
            const std::string_view token = v.raw_json_token();
            bool isNull = false;
            if (v.is_null().get(isNull) || !isNull || token != "null") return false;
            length += token.size();
            break;
        }
    }
    if (key == TopKey::isNew) result.fields.hasNew = true;
    return true;
}

PresetTextReader::PresetTextReader() : _impl(std::make_unique<Impl>()) {}
PresetTextReader::~PresetTextReader() = default;

std::optional<PresetTextReader::Result> PresetTextReader::read(const char* begin, const char* end,
                                                               const char* readableEnd,
                                                               int maxDepth) {
    Impl& m = *_impl;
    const size_t size = static_cast<size_t>(end - begin);
    if (size < 2 || *begin != '{' || maxDepth < 1) return std::nullopt;
    if (static_cast<size_t>(readableEnd - end) < simdjson::SIMDJSON_PADDING) {
        m.padded.assign(begin, size);
        m.padded.resize(size + simdjson::SIMDJSON_PADDING);
        begin = m.padded.data();
        end = begin + size;
    }
    m.end = end;
    m.maxDepth = maxDepth;
    // One key list per level, made before the walk so none moves during it.
    if (m.keys.size() < static_cast<size_t>(maxDepth) + 1)
        m.keys.resize(static_cast<size_t>(maxDepth) + 1);
    m.length = 0;
    m.result = Result();
    m.nameIsText = false;
    od::document doc;
    if (m.parser.iterate(begin, size, size + simdjson::SIMDJSON_PADDING).get(doc))
        return std::nullopt;
    od::object top;
    if (doc.get_object().get(top)) return std::nullopt;
    if (!m.object(top, 1)) return std::nullopt;
    // Every byte is accounted for by a token or a bracket, comma or colon: no spacing,
    // and nothing after the object.
    if (m.length != size) return std::nullopt;
    if (!m.nameIsText) return std::nullopt;
    return std::move(m.result);
}
