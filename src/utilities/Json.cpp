#include "utilities/Json.h"

#include <cmath>
#include <cstring>

namespace json_util {

namespace {

// Replaces non-finite reals in place; they would otherwise dump as null silently
// inside numbers a reader expects.
bool hasNonFinite(const Json& v) {
    if (v.is_number_float()) return !std::isfinite(v.get<double>());
    if (v.is_structured()) {
        for (const auto& e : v)
            if (hasNonFinite(e)) return true;
    }
    return false;
}

void scrubNonFinite(Json& v) {
    if (v.is_number_float() && !std::isfinite(v.get<double>())) {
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

std::optional<Json> parseNested(const char* begin, const char* end, int enclosingDepth,
                                QString* error) {
    if (refuseNul(begin, end, error)) return std::nullopt;
    bool tooDeep = false;
    const int allowed = kMaxDepth - enclosingDepth;
    auto limiter = [&tooDeep, allowed](int depth, Json::parse_event_t, Json&) {
        if (depth > allowed) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    try {
        Json result = Json::parse(begin, end, limiter, /*allow_exceptions=*/true);
        if (tooDeep) {
            if (error) *error = QStringLiteral("nesting deeper than %1 levels").arg(kMaxDepth);
            return std::nullopt;
        }
        if (result.is_discarded()) {
            if (error) *error = QStringLiteral("invalid JSON");
            return std::nullopt;
        }
        return result;
    } catch (const std::exception& e) {
        if (error)
            *error = tooDeep ? QStringLiteral("nesting deeper than %1 levels").arg(kMaxDepth)
                             : boundedError(e.what());
        return std::nullopt;
    }
}

std::optional<Json> parseNestedCounted(const char* begin, const char* end, int enclosingDepth,
                                       int nesting, QString* error) {
    // No element sits deeper than its enclosing containers plus the value's own nesting.
    if (enclosingDepth + nesting > kMaxDepth) return parseNested(begin, end, enclosingDepth, error);
    if (refuseNul(begin, end, error)) return std::nullopt;
    Json result = Json::parse(begin, end, nullptr, /*allow_exceptions=*/false);
    // The reason, which the quick parse does not give, comes from the full one.
    if (result.is_discarded()) return parseNested(begin, end, enclosingDepth, error);
    return result;
}

std::optional<Json> parse(const std::string& text, QString* error) {
    return parseNested(text.data(), text.data() + text.size(), 0, error);
}

std::optional<Json> parse(const QByteArray& bytes, QString* error) {
    return parse(std::string(bytes.constData(), static_cast<size_t>(bytes.size())), error);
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
