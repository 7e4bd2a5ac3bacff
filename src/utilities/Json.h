#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Every data file and preset map is an ordered_json: the key order of a preset's slot
// objects carries the effect chain order, so it must survive every read and write.
using Json = nlohmann::ordered_json;

namespace json_util {

// Deepest nesting accepted from outside input; deeper trees crash nlohmann on copy.
constexpr int kMaxDepth = 256;
constexpr size_t kMaxErrorBytes = 300;

// An error text cut to kMaxErrorBytes of UTF-8, with "…" where it was cut.
QString boundedError(std::string_view text);

// What a parse does with a number too large for a double (1e400), which no reader can use.
enum class OutOfRange {
    refuse,          // the input is no JSON we can read
    markUnreadable,  // it stands in the tree as a mark (holdsUnreadable), the rest is read
};

// Parses outside input (files, QR text, backups). Returns nothing on invalid JSON,
// invalid UTF-8 or nesting deeper than kMaxDepth; error (when given) says why, in at
// most kMaxErrorBytes (the parser's own text echoes the whole bad token, which can be
// the rest of a large file). Takes time in proportion to the input, whatever its shape.
std::optional<Json> parse(const QByteArray& bytes, QString* error = nullptr,
                          OutOfRange outOfRange = OutOfRange::refuse);
std::optional<Json> parse(const std::string& text, QString* error = nullptr,
                          OutOfRange outOfRange = OutOfRange::refuse);
// Parses a value that sits enclosingDepth containers deep inside a larger document, so
// it refuses exactly the nesting that parse() of the whole document would refuse in it.
std::optional<Json> parseNested(const char* begin, const char* end, int enclosingDepth,
                                QString* error = nullptr,
                                OutOfRange outOfRange = OutOfRange::refuse);

// True when v is, or holds, the mark of a number out of range. Such a tree is never
// written: the entry that holds the mark is left out by its reader.
bool holdsUnreadable(const Json& v);

// The texts of the elements of a JSON list, and of the members of a JSON object (each
// key as written, quotes included, with its value's text), exactly as they stand in
// text, which must be valid JSON (parse() it first). Values the program does not read
// are written back from these, so a hand-edited spelling (1e12, 1.50) stays as it was.
std::vector<std::string_view> elementTexts(std::string_view list);
std::vector<std::pair<std::string_view, std::string_view>> memberTexts(std::string_view object);
// A key as memberTexts gives it, decoded.
std::string keyOf(std::string_view writtenKey);

// Compact UTF-8 text, invalid UTF-8 replaced, reals keep a fractional part (100.0).
// Non-finite reals are written as null so they never reach a file as garbage.
std::string dump(const Json& value);
QByteArray dumpBytes(const Json& value);

// A deep copy that shares nothing with the source and keeps the key order.
inline Json deepCopy(const Json& value) {
    return value;
}

// Typed reads that never throw: the fallback for a missing key or a wrong type.
// Integral reals are not integers here: the files keep the two apart.
std::optional<qint64> toInt(const Json& v);
std::optional<double> toNumber(const Json& v);  // integer or real
std::optional<QString> toString(const Json& v);
std::optional<bool> toBool(const Json& v);

qint64 getInt(const Json& obj, const char* key, qint64 fallback);
double getNumber(const Json& obj, const char* key, double fallback);
QString getString(const Json& obj, const char* key, const QString& fallback);
bool getBool(const Json& obj, const char* key, bool fallback);
// The member, or nullptr when obj is not an object or has no such key.
const Json* find(const Json& obj, const char* key);

inline Json fromQString(const QString& s) {
    return Json(s.toStdString());
}

}  // namespace json_util
