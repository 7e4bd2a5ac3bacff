#pragma once

#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "utilities/Json.h"

// Strict reads for the track library: a key may be missing (its default applies), but
// a value of another JSON type than the file format gives fails the whole load.
namespace json_fields {

inline void requireObject(const Json& j, const char* what) {
    if (!j.is_object()) throw std::runtime_error(std::string(what) + " is not an object");
}

inline const Json* member(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

[[noreturn]] inline void wrongType(const char* key, const char* type) {
    throw std::runtime_error(std::string("\"") + key + "\" is not " + type);
}

inline QString requiredString(const Json& obj, const char* key) {
    const Json* v = member(obj, key);
    if (!v) throw std::runtime_error(std::string("missing \"") + key + "\"");
    if (!v->is_string()) wrongType(key, "a string");
    return QString::fromStdString(v->get<std::string>());
}

inline QString optionalString(const Json& obj, const char* key, const QString& fallback) {
    const Json* v = member(obj, key);
    if (!v) return fallback;
    if (!v->is_string()) wrongType(key, "a string");
    return QString::fromStdString(v->get<std::string>());
}

inline qint64 optionalInt(const Json& obj, const char* key, qint64 fallback) {
    const Json* v = member(obj, key);
    if (!v) return fallback;
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
            wrongType(key, "an integer in range");
        return qint64(u);
    }
    if (!v->is_number_integer()) wrongType(key, "an integer");
    return v->get<qint64>();
}

inline bool optionalBool(const Json& obj, const char* key, bool fallback) {
    const Json* v = member(obj, key);
    if (!v) return fallback;
    if (!v->is_boolean()) wrongType(key, "a boolean");
    return v->get<bool>();
}

inline double optionalReal(const Json& obj, const char* key, double fallback) {
    const Json* v = member(obj, key);
    if (!v) return fallback;
    if (!v->is_number_float()) wrongType(key, "a floating-point number");
    const double d = v->get<double>();
    if (!std::isfinite(d)) wrongType(key, "a finite number");
    return d;
}

}  // namespace json_fields
