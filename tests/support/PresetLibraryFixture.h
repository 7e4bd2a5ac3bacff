#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/FileRewriter.h"
#include "platform/PresetsStorage.h"
#include "support/DataFiles.h"
#include "support/EventLoopWait.h"
#include "support/TempDataDir.h"
#include "utilities/Json.h"

// A fresh preset library over a temporary data folder, per test.
class PresetLibraryFixture : public ::testing::Test {
protected:
    void SetUp() override { PresetsStorage::resetForTests(); }
    void TearDown() override { PresetsStorage::resetForTests(); }

    QString libraryPath() const { return dir.file("presets.json"); }

    // Writes content as "presets.json" (no content: no file) and loads a fresh library.
    PresetsStorage& loadBytes(const std::optional<QByteArray>& content) {
        PresetsStorage::resetForTests();
        QFile::remove(libraryPath());
        if (content) writeFileBytes(libraryPath(), *content);
        PresetsStorage& s = PresetsStorage::instance();
        bool done = false;
        s.init([&] { done = true; });
        EXPECT_TRUE(spinUntil([&] { return done; }));
        return s;
    }
    PresetsStorage& load(const Json& content) { return loadBytes(json_util::dumpBytes(content)); }
    PresetsStorage& load() { return loadBytes(std::nullopt); }
    // A fresh library from the file as it is now.
    PresetsStorage& reload() {
        PresetsStorage::resetForTests();
        PresetsStorage& s = PresetsStorage::instance();
        bool done = false;
        s.init([&] { done = true; });
        EXPECT_TRUE(spinUntil([&] { return done; }));
        return s;
    }

    Json fileAfterWrites() {
        EXPECT_TRUE(FileRewriter::waitAllIdle());
        return readFileJson(libraryPath());
    }

    // Runs an operation that completes later and waits for its Status.
    Status await(const std::function<void(StatusCallback)>& op) {
        std::optional<Status> result;
        op([&](const Status& s) { result = s; });
        EXPECT_TRUE(spinUntil([&] { return result.has_value(); }));
        return result.value_or(Status::failure("no completion"));
    }

    // A small preset map in the stored key order of an amplifier channel.
    static Json presetMap(int channel = 0, double gain = 50.0) {
        Json p = Json::object();
        p["channel"] = channel;
        p["product_id"] = "mighty_plug_pro";
        p["version"] = 0;
        p["volume"] = 0.0;
        p["amp"] = {{"fx_type", 3}, {"enabled", true}, {"gain", gain}, {"level", 50.0}};
        p["delay"] = {{"fx_type", 1}, {"enabled", false}, {"time", 35.5}};
        p["inactiveEffects"] = {{"amp", Json::array({{{"fx_type", 1}, {"gain", 20.0}}})}};
        return p;
    }

    // A library of the given categories and preset names; category X has the uuid "cat-X"
    // and preset N "u-N". The presets differ in their delay time (35.5, 36.5, ... in
    // library order), but for one named "N (1)", "N (2)", ... after a preset N of its
    // category: that is an unedited duplicate of N, the same content under another name,
    // as libraries hold them.
    PresetsStorage& loadNamed(
        const std::vector<std::pair<const char*, std::vector<const char*>>>& categories) {
        Json lib = {{"Version", 2}, {"Categories", Json::array()}};
        double time = 35.5;
        for (const auto& [cat, names] : categories) {
            Json c = {
                {"name", cat}, {"uuid", std::string("cat-") + cat}, {"presets", Json::array()}};
            for (const char* n : names) {
                const std::string name = n;
                Json p = presetMap();
                p["delay"]["time"] = time++;
                for (const Json& earlier : c["presets"]) {
                    const std::string base = earlier["name"].get<std::string>() + " (";
                    if (name.starts_with(base) && name.ends_with(")"))
                        p["delay"]["time"] = earlier["delay"]["time"];
                }
                p["name"] = name;
                p["uuid"] = "u-" + name;
                c["presets"].push_back(p);
            }
            lib["Categories"].push_back(c);
        }
        return load(lib);
    }

    // Names of the presets of each category, in library order.
    std::vector<std::vector<QString>> layout(const PresetsStorage& s) const {
        std::vector<std::vector<QString>> out;
        for (const auto& c : s.categories()) {
            out.emplace_back();
            for (const auto& p : c->presets()) out.back().push_back(p->name());
        }
        return out;
    }

    TempDataDir dir;
};
