/*
 * Packs texts and checks that unpacking returns the same bytes, whether the input is empty,
 * repetitive, random or holds NUL bytes. The result of pack is shared and const, and the last test
 * hands it from one set of threads to another.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "utilities/PackedText.h"

namespace {

std::string presetLike() {
    std::string s = R"({"channel":2,"product_id":"mighty_plug_pro","name":"Crunch \u00e9")";
    for (int i = 0; i < 60; ++i)
        s += ",\"slot" + std::to_string(i) + "\":{\"fx_type\":" + std::to_string(i % 7) +
             ",\"enabled\":true,\"gain\":" + std::to_string(i * 1.5) + "}";
    return s + "}";
}

std::string randomBytes(size_t n) {
    // The fixed seed gives the same bytes on each run.
    std::mt19937 rng(7);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

}  // namespace

TEST(PackedText, GivesBackTheVeryBytes) {
    // The explicit length keeps the NUL; built from the bare literal, the string would end after
    // the first letter.
    const std::string withNul = std::string("a\0b", 3) + std::string(200, 'x');
    struct Row {
        const char* name;
        std::string text;
    } rows[] = {
        {"empty", ""},
        {"shorter than a frame is worth", "{\"a\":1}"},
        {"a preset's text", presetLike()},
        {"bytes that do not shrink", randomBytes(5000)},
        {"zero bytes inside", withNul},
        {"one long run", std::string(100000, 'q')},
    };
    for (const Row& r : rows) {
        const auto packed = PackedText::pack(r.text);
        EXPECT_EQ(packed->size(), r.text.size()) << r.name;
        EXPECT_EQ(packed->unpack(), r.text) << r.name;
        // Into a buffer with bytes after it: only size() bytes are written.
        std::string into(r.text.size() + 2, '#');
        packed->unpackTo(into.data());
        EXPECT_EQ(into, r.text + "##") << r.name;
    }
}

// The library packs on its loading threads and unpacks on the UI and writer threads.
TEST(PackedText, UnpacksOnAnotherThreadThanItWasPacked) {
    const std::string text = presetLike();
    std::vector<std::shared_ptr<const PackedText>> packed(4);
    std::vector<std::thread> packers;
    // Each thread writes its own element of a vector that no longer grows, so no lock is needed;
    // the joins below make the results visible to the unpackers.
    for (auto& p : packed) packers.emplace_back([&p, &text] { p = PackedText::pack(text); });
    for (auto& t : packers) t.join();
    std::vector<std::string> out(packed.size());
    std::vector<std::thread> unpackers;
    // The index is captured by value because the loop changes it while the threads run.
    for (size_t i = 0; i < packed.size(); ++i)
        unpackers.emplace_back([&, i] { out[i] = packed[i]->unpack(); });
    for (auto& t : unpackers) t.join();
    for (const std::string& s : out) EXPECT_EQ(s, text);
}
