#pragma once

#include <QByteArray>
#include <random>
#include <string>
#include <vector>

#include "utilities/Json.h"
#include "utilities/Uuid.h"

// The preset library the benchmarks load: categories of 100 presets, each preset shaped
// like an amplifier's channel preset, with nine slots and the kept settings of each
// slot's other effects (about 4.7 kB of JSON a preset).
namespace bench_library {

constexpr int kPresetsPerCategory = 100;

inline Json makePreset(std::mt19937& rng, int n) {
    static const char* const slots[] = {"gate",    "comp", "efx",   "amp",   "eq",
                                        "cabinet", "mod",  "delay", "reverb"};
    static const char* const keys[] = {"gain",   "master", "bass", "middle",
                                       "treble", "level",  "mix",  "rate"};
    auto value = [&] { return double(rng() % 1001) / 10.0; };
    Json p = Json::object();
    p["channel"] = n % 7;
    p["product_id"] = "mighty_plug_pro";
    p["version"] = 0;
    p["volume"] = 0.0;
    Json inactive = Json::object();
    for (int s = 0; s < 9; ++s) {
        Json slot = Json::object();
        slot["fx_type"] = int(rng() % 20);
        slot["enabled"] = rng() % 2 == 0;
        for (int k = 0; k < 5; ++k) slot[keys[(s + k) % 8]] = value();
        p[slots[s]] = std::move(slot);
        Json others = Json::array();
        for (int e = 0; e < 6; ++e) {
            Json fx = Json::object();
            fx["fx_type"] = e;
            for (int k = 0; k < 4; ++k) fx[keys[(e + k) % 8]] = value();
            others.push_back(std::move(fx));
        }
        inactive[slots[s]] = std::move(others);
    }
    p["inactiveEffects"] = std::move(inactive);
    p["name"] = "Preset " + std::to_string(n);
    p["uuid"] = uuidV4().toStdString();
    return p;
}

// A "presets.json" of the given number of presets (a whole number of categories).
inline QByteArray libraryFile(int presets, unsigned seed) {
    std::mt19937 rng(seed);
    Json lib = {{"Version", 2}, {"Categories", Json::array()}};
    for (int c = 0; c < presets / kPresetsPerCategory; ++c) {
        Json cat = {{"name", "Category " + std::to_string(c)},
                    {"uuid", uuidV4().toStdString()},
                    {"presets", Json::array()}};
        for (int i = 0; i < kPresetsPerCategory; ++i)
            cat["presets"].push_back(makePreset(rng, c * kPresetsPerCategory + i));
        lib["Categories"].push_back(std::move(cat));
    }
    return json_util::dumpBytes(lib);
}

// The same for libraries too large to build as one tree: written straight as text, from
// the given number of distinct presets, each copy with a name and uuid of its own.
inline QByteArray repeatedLibraryFile(int presets, int distinct = 1000) {
    static std::vector<std::string> bodies;
    if (static_cast<int>(bodies.size()) < distinct) {
        std::mt19937 rng(13);
        bodies.clear();
        for (int i = 0; i < distinct; ++i) {
            Json p = makePreset(rng, i);
            p.erase("name");
            p.erase("uuid");
            std::string text = json_util::dump(p);
            text.pop_back();  // the closing brace: name and uuid follow
            bodies.push_back(std::move(text));
        }
    }
    std::string file = R"({"Version":2,"Categories":[)";
    for (int i = 0; i < presets; ++i) {
        if (i % kPresetsPerCategory == 0) {
            if (i > 0) file += "]},";
            file += R"({"name":"Category )" + std::to_string(i / kPresetsPerCategory) +
                    R"(","uuid":")" + uuidV4().toStdString() + R"(","presets":[)";
        } else {
            file += ',';
        }
        file += bodies[static_cast<size_t>(i % distinct)];
        file += R"(,"name":"Preset )" + std::to_string(i) + R"(","uuid":")" +
                uuidV4().toStdString() + "\"}";
    }
    file += presets > 0 ? "]}]}" : "]}";
    return QByteArray(file.data(), static_cast<qsizetype>(file.size()));
}

// The text with a space after each comma and colon outside its texts, as editors and
// other programs space JSON.
inline QByteArray spacedOut(const QByteArray& compact) {
    QByteArray out;
    out.reserve(compact.size() * 6 / 5);
    bool inText = false;
    for (qsizetype i = 0; i < compact.size(); ++i) {
        const char c = compact[i];
        out += c;
        if (inText) {
            if (c == '\\')
                out += compact[++i];
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == ',' || c == ':') {
            out += ' ';
        }
    }
    return out;
}

}  // namespace bench_library
