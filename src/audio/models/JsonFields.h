#pragma once

#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "utilities/Json.h"

// Strict reads for the track library: a key may be missing (its default applies), but
// a value of another JSON type than the file format gives fails the whole entry. No
// exception is thrown: a file of a million bad entries paid for one each.
namespace json_fields {

// Reads the fields of one object. The first value that does not fit is remembered as
// the error; every read after it gives its default.
class Reader {
public:
    Reader(const Json& obj, const char* what) : _obj(obj) {
        if (!obj.is_object()) fail(std::string(what) + " is not an object");
    }

    bool ok() const { return _error.empty(); }
    const std::string& error() const { return _error; }
    void fail(std::string why) {
        if (_error.empty()) _error = std::move(why);
    }

    const Json* member(const char* key) const {
        if (!ok()) return nullptr;
        auto it = _obj.find(key);
        return it == _obj.end() ? nullptr : &*it;
    }

    QString requiredString(const char* key) {
        const Json* v = member(key);
        if (!v) {
            if (ok()) fail(std::string("missing \"") + key + "\"");
            return {};
        }
        return string(*v, key);
    }
    QString optionalString(const char* key, const QString& fallback) {
        const Json* v = member(key);
        return v ? string(*v, key) : fallback;
    }
    qint64 optionalInt(const char* key, qint64 fallback) {
        const Json* v = member(key);
        if (!v) return fallback;
        if (v->is_number_unsigned()) {
            const auto u = v->get<std::uint64_t>();
            if (u <= std::uint64_t(std::numeric_limits<qint64>::max())) return qint64(u);
            return wrongType(key, "an integer in range", fallback);
        }
        if (!v->is_number_integer()) return wrongType(key, "an integer", fallback);
        return v->get<qint64>();
    }
    bool optionalBool(const char* key, bool fallback) {
        const Json* v = member(key);
        if (!v) return fallback;
        if (!v->is_boolean()) return wrongType(key, "a boolean", fallback);
        return v->get<bool>();
    }
    double optionalReal(const char* key, double fallback) {
        const Json* v = member(key);
        if (!v) return fallback;
        if (!v->is_number_float()) return wrongType(key, "a floating-point number", fallback);
        const double d = v->get<double>();
        if (!std::isfinite(d)) return wrongType(key, "a finite number", fallback);
        return d;
    }

    template <class T>
    T wrongType(const char* key, const char* type, T fallback) {
        fail(std::string("\"") + key + "\" is not " + type);
        return fallback;
    }

private:
    QString string(const Json& v, const char* key) {
        if (!v.is_string()) return wrongType(key, "a string", QString());
        const auto& s = v.get_ref<const std::string&>();
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    }

    const Json& _obj;
    std::string _error;
};

}  // namespace json_fields
