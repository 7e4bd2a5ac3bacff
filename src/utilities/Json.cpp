#include "utilities/Json.h"

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace json_util {

namespace {

// Replaces non-finite reals in place; they would otherwise dump as null silently
// inside numbers a reader expects.
bool hasNonFinite(const Json& v) {
    if (v.is_number_float()) return !std::isfinite(v.get<double>());
    if (v.is_discarded()) return true;  // the mark of a number out of range
    if (v.is_structured()) {
        for (const auto& e : v)
            if (hasNonFinite(e)) return true;
    }
    return false;
}

void scrubNonFinite(Json& v) {
    if (v.is_discarded() || (v.is_number_float() && !std::isfinite(v.get<double>()))) {
        v = nullptr;
    } else if (v.is_structured()) {
        for (auto& e : v) scrubNonFinite(e);
    }
}

// The parser takes a NUL byte for the end of the text, so a valid document followed by
// a NUL and anything at all would pass, and the bytes after it would be dropped at the
// next save. JSON has no place for a raw NUL, not even inside a text.
bool refuseNul(const char* begin, const char* end, QString* error) {
    const void* nul = std::memchr(begin, 0, static_cast<size_t>(end - begin));
    if (!nul) return false;
    if (error)
        *error = QStringLiteral("invalid JSON: a NUL byte at byte %1")
                     .arg(static_cast<const char*>(nul) - begin);
    return true;
}

}  // namespace

QString boundedError(std::string_view text) {
    if (text.size() <= kMaxErrorBytes)
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    // Cut on a character boundary, so the cut never shows as a replacement character.
    size_t end = kMaxErrorBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return QString::fromUtf8(text.data(), qsizetype(end)) + QStringLiteral("…");
}

namespace {

// Builds the tree as the parser reads it, and refuses nesting past the limit as each value
// arrives: an element with more than `allowed` containers around it. (The library's own
// guarded parse, with a callback, walks the whole enclosing container after every object
// it closes, so a list of many objects cost time in the square of its length.)
class TreeBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    // unreadable: the ordinals, among the file's numbers in the order they stand, of those
    // to hold as unreadable marks (ascending), or nullptr.
    TreeBuilder(Json& root, int allowed, const std::vector<size_t>* unreadable)
        : _root(root), _allowed(allowed), _unreadable(unreadable) {}

    bool null() { return scalar(nullptr); }
    bool boolean(bool v) { return scalar(v); }
    bool number_integer(number_integer_t v) { return number(v); }
    bool number_unsigned(number_unsigned_t v) { return number(v); }
    bool number_float(number_float_t v, const string_t&) { return number(v); }
    bool string(string_t& v) { return scalar(std::move(v)); }
    bool binary(binary_t& v) { return scalar(std::move(v)); }
    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(string_t& k) {
        if (tooDeep()) return false;
        Level& top = _levels.back();
        auto& members = top.node->get_ref<Json::object_t&>();
        if (!top.index) {
            // A repeated key keeps its first place and takes the later value, as the
            // library's own parse does.
            _slot = &members[k];
            if (members.size() >= kIndexFrom) {
                top.index = std::make_unique<std::unordered_map<std::string, size_t>>();
                top.index->reserve(members.size() * 2);
                const auto& list = static_cast<const Json::object_t::Container&>(members);
                for (size_t i = 0; i < list.size(); ++i) top.index->emplace(list[i].first, i);
            }
            return true;
        }
        // A wide object: looking each key up along the members would cost time in the
        // square of their number.
        auto& list = static_cast<Json::object_t::Container&>(members);
        const auto [at, fresh] = top.index->try_emplace(k, list.size());
        if (!fresh) {
            _slot = &list[at->second].second;
            return true;
        }
        list.emplace_back(std::move(k), nullptr);
        _slot = &list.back().second;
        return true;
    }

    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        errorId = e.id;
        error = e.what();
        return false;
    }

    bool refusedAsTooDeep = false;
    int errorId = 0;
    std::string error;

private:
    // Objects of more members than this look their keys up in an index of their own.
    static constexpr size_t kIndexFrom = 32;

    struct Level {
        Json* node;
        std::unique_ptr<std::unordered_map<std::string, size_t>> index;
    };

    bool tooDeep() {
        if (static_cast<int>(_levels.size()) <= _allowed) return false;
        refusedAsTooDeep = true;
        return true;
    }

    Json* place(Json&& v) {
        if (_levels.empty()) {
            _root = std::move(v);
            return &_root;
        }
        Json* top = _levels.back().node;
        if (top->is_array()) {
            auto& items = top->get_ref<Json::array_t&>();
            items.emplace_back(std::move(v));
            return &items.back();
        }
        *_slot = std::move(v);
        return _slot;
    }

    template <class V>
    bool scalar(V&& v) {
        if (tooDeep()) return false;
        place(Json(std::forward<V>(v)));
        return true;
    }

    template <class V>
    bool number(V v) {
        const size_t ordinal = _numbers++;
        if (_unreadable && _nextUnreadable < _unreadable->size() &&
            (*_unreadable)[_nextUnreadable] == ordinal) {
            ++_nextUnreadable;
            if (tooDeep()) return false;
            place(Json(Json::value_t::discarded));
            return true;
        }
        return scalar(v);
    }

    bool open(Json::value_t kind) {
        // The container opened here is one level more than those around it.
        if (static_cast<int>(_levels.size()) >= _allowed) {
            refusedAsTooDeep = true;
            return false;
        }
        _levels.push_back({place(Json(kind)), nullptr});
        return true;
    }

    bool close() {
        _levels.pop_back();
        return true;
    }

    Json& _root;
    const int _allowed;
    const std::vector<size_t>* const _unreadable;
    size_t _numbers = 0;
    size_t _nextUnreadable = 0;
    std::vector<Level> _levels;
    Json* _slot = nullptr;
};

// The library's code for "number overflow": a number too large for a double (1e400).
constexpr int kNumberOverflow = 406;
// Its code for a syntax error, which NaN and Infinity are.
constexpr int kSyntaxError = 101;

// At the opening quote: past the closing one.
const char* skipText(const char* p, const char* end) {
    for (++p; p < end; ++p) {
        if (*p == '\\')
            ++p;
        else if (*p == '"')
            return p + 1;
    }
    return end;
}

// Outside texts, at p: the length of a word that stands for a number no double holds
// finitely as JSON has no spelling for it (NaN, Infinity, -Infinity, as other programs
// write them), or 0.
size_t nonFiniteWord(const char* p, const char* end) {
    for (std::string_view word : {"NaN", "-NaN", "Infinity", "-Infinity"}) {
        if (static_cast<size_t>(end - p) < word.size() ||
            std::memcmp(p, word.data(), word.size()) != 0)
            continue;
        const char* after = p + word.size();
        if (after == end || !std::isalnum(static_cast<unsigned char>(*after))) return word.size();
    }
    return 0;
}

// Finds the numbers too large for a double and the words NaN and Infinity, outside texts:
// their ordinals among all the numbers, and the text with each of them written 0. One
// pass, whatever the input. True when it found any.
bool findOverflowingNumbers(const char* begin, const char* end, std::string& replaced,
                            std::vector<size_t>& ordinals) {
    // Read as the writer writes them, whatever the user's language.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    auto isNumberByte = [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    };
    size_t ordinal = 0;
    const char* copiedTo = begin;
    std::string token;
    auto mark = [&](const char* from, const char* to) {
        ordinals.push_back(ordinal);
        replaced.append(copiedTo, from);
        replaced += '0';
        copiedTo = to;
    };
    for (const char* p = begin; p < end;) {
        const char c = *p;
        if (c == '"') {
            p = skipText(p, end);
            continue;
        }
        if (c == 'N' || c == 'I' || c == '-') {
            if (const size_t n = nonFiniteWord(p, end)) {
                mark(p, p + n);
                ++ordinal;
                p += n;
                continue;
            }
        }
        if (c != '-' && (c < '0' || c > '9')) {
            ++p;
            continue;
        }
        const char* q = p;
        while (q < end && isNumberByte(*q)) ++q;
        token.assign(p, q);
        if (!std::isfinite(strtod_l(token.c_str(), nullptr, cLocale))) mark(p, q);
        ++ordinal;
        p = q;
    }
    replaced.append(copiedTo, end);
    return !ordinals.empty();
}

struct Built {
    std::optional<Json> tree;
    bool tooDeep = false;
    int errorId = 0;
    std::string error;
};

Built build(const char* begin, const char* end, int allowed,
            const std::vector<size_t>* unreadable) {
    Built out;
    Json tree;
    TreeBuilder builder(tree, allowed, unreadable);
    if (Json::sax_parse(begin, end, &builder)) {
        out.tree = std::move(tree);
        return out;
    }
    out.tooDeep = builder.refusedAsTooDeep;
    out.errorId = builder.errorId;
    out.error = std::move(builder.error);
    return out;
}

}  // namespace

std::optional<Json> parseNested(const char* begin, const char* end, int enclosingDepth,
                                QString* error, OutOfRange outOfRange) {
    if (refuseNul(begin, end, error)) return std::nullopt;
    const int allowed = kMaxDepth - enclosingDepth;
    try {
        Built built = build(begin, end, allowed, nullptr);
        if (!built.tree && !built.tooDeep && outOfRange == OutOfRange::markUnreadable &&
            (built.errorId == kNumberOverflow || built.errorId == kSyntaxError)) {
            // The rest is read as it stands; each such number becomes a mark its reader
            // knows, so only the entry that holds it is lost. NaN and Infinity are no
            // JSON, but other programs write them for numbers out of range (Python's
            // json module does by default): they cost the same.
            std::string replaced;
            std::vector<size_t> ordinals;
            if (findOverflowingNumbers(begin, end, replaced, ordinals)) {
                Built marked =
                    build(replaced.data(), replaced.data() + replaced.size(), allowed, &ordinals);
                // Another fault of the text is told as the text has it.
                if (marked.tree || marked.tooDeep) built = std::move(marked);
            }
        }
        if (built.tree) return std::move(built.tree);
        if (error)
            *error = built.tooDeep ? QStringLiteral("nesting deeper than %1 levels").arg(kMaxDepth)
                                   : boundedError(built.error);
        return std::nullopt;
    } catch (const std::exception& e) {
        if (error) *error = boundedError(e.what());
        return std::nullopt;
    }
}

bool holdsUnreadable(const Json& v) {
    if (v.is_discarded()) return true;
    if (v.is_structured())
        for (const Json& e : v)
            if (holdsUnreadable(e)) return true;
    return false;
}

std::optional<Json> parse(const std::string& text, QString* error, OutOfRange outOfRange) {
    return parseNested(text.data(), text.data() + text.size(), 0, error, outOfRange);
}

std::optional<Json> parse(const QByteArray& bytes, QString* error, OutOfRange outOfRange) {
    return parseNested(bytes.constData(), bytes.constData() + bytes.size(), 0, error, outOfRange);
}

namespace {

const char* skipSpace(const char* p, const char* end) {
    // The parser takes a byte order mark before the text; so does this.
    if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
    return p;
}

const char* skipValue(const char* p, const char* end) {
    if (p >= end) return end;
    if (*p == '"') return skipText(p, end);
    if (*p == '{' || *p == '[') {
        int depth = 0;
        while (p < end) {
            const char c = *p;
            if (c == '"') {
                p = skipText(p, end);
                continue;
            }
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return p + 1;
            ++p;
        }
        return end;
    }
    while (p < end && *p != ',' && *p != '}' && *p != ']' && *p != ' ' && *p != '\t' &&
           *p != '\n' && *p != '\r')
        ++p;
    return p;
}

// Calls each(begin, end) for every member or element of the container text [p, end).
template <class Each>
void eachPart(const char* p, const char* end, char open, Each each) {
    p = skipSpace(p, end);
    if (p >= end || *p != open) return;
    p = skipSpace(p + 1, end);
    while (p < end && *p != '}' && *p != ']') {
        const char* from = p;
        if (open == '{') {
            const char* keyEnd = skipText(p, end);
            p = skipSpace(keyEnd, end);
            if (p < end && *p == ':') ++p;
            p = skipSpace(p, end);
            const char* valueEnd = skipValue(p, end);
            each(from, keyEnd, p, valueEnd);
            p = valueEnd;
        } else {
            p = skipValue(p, end);
            each(from, p, p, p);
        }
        p = skipSpace(p, end);
        if (p < end && *p == ',') p = skipSpace(p + 1, end);
    }
}

std::string_view view(const char* b, const char* e) {
    return std::string_view(b, static_cast<size_t>(e - b));
}

}  // namespace

std::vector<std::string_view> elementTexts(std::string_view list) {
    std::vector<std::string_view> out;
    eachPart(list.data(), list.data() + list.size(), '[',
             [&out](const char* b, const char* e, const char*, const char*) {
                 out.push_back(view(b, e));
             });
    return out;
}

std::vector<std::pair<std::string_view, std::string_view>> memberTexts(std::string_view object) {
    std::vector<std::pair<std::string_view, std::string_view>> out;
    eachPart(object.data(), object.data() + object.size(), '{',
             [&out](const char* kb, const char* ke, const char* vb, const char* ve) {
                 out.emplace_back(view(kb, ke), view(vb, ve));
             });
    return out;
}

std::string keyOf(std::string_view writtenKey) {
    if (writtenKey.size() >= 2 && writtenKey.find('\\') == std::string_view::npos)
        return std::string(writtenKey.substr(1, writtenKey.size() - 2));
    const std::optional<Json> key = parse(std::string(writtenKey));
    return key && key->is_string() ? key->get<std::string>() : std::string();
}

std::string dump(const Json& value) {
    if (hasNonFinite(value)) {
        Json copy = value;
        scrubNonFinite(copy);
        return copy.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

QByteArray dumpBytes(const Json& value) {
    const std::string s = dump(value);
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

std::optional<qint64> toInt(const Json& v) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()) {
            auto u = v.get<quint64>();
            if (u > static_cast<quint64>(std::numeric_limits<qint64>::max())) return std::nullopt;
            return static_cast<qint64>(u);
        }
        return v.get<qint64>();
    }
    return std::nullopt;
}

std::optional<double> toNumber(const Json& v) {
    if (v.is_number()) return v.get<double>();
    return std::nullopt;
}

std::optional<QString> toString(const Json& v) {
    if (v.is_string()) return QString::fromStdString(v.get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<bool> toBool(const Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    return std::nullopt;
}

const Json* find(const Json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

qint64 getInt(const Json& obj, const char* key, qint64 fallback) {
    const Json* v = find(obj, key);
    return v ? toInt(*v).value_or(fallback) : fallback;
}

double getNumber(const Json& obj, const char* key, double fallback) {
    const Json* v = find(obj, key);
    return v ? toNumber(*v).value_or(fallback) : fallback;
}

QString getString(const Json& obj, const char* key, const QString& fallback) {
    const Json* v = find(obj, key);
    return v ? toString(*v).value_or(fallback) : fallback;
}

bool getBool(const Json& obj, const char* key, bool fallback) {
    const Json* v = find(obj, key);
    return v ? toBool(*v).value_or(fallback) : fallback;
}

}  // namespace json_util
