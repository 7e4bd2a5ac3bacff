/*
 * Checks three functions: one cuts a notification into preset replies, one decodes a user
 * cabinet's name, and one vets an effect chain. The helpers build the input bytes, so the framing
 * is spelled out in one place. The splitter and name cases sit in tables whose text is streamed
 * into the assertions, so a failure names its row.
 */
#include <gtest/gtest.h>

#include "bluetooth/devices/communication/PlugProReplyParser.h"

using namespace plug_pro_reply;

namespace {

// A preset reply as it stands from the command byte on.
Bytes reply(int channel, int n, const Bytes& payload, bool terminated = true) {
    Bytes r{11, 1, channel, n};
    r.insert(r.end(), payload.begin(), payload.end());
    if (terminated) {
        r.push_back(0x80);
        r.push_back(0xF7);
    }
    return r;
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    bool first = true;
    for (const Bytes& p : parts) {
        // The first reply gets no header, because the input starts at a command byte. Between two
        // terminated replies the stream therefore reads 0x80 0xF7, then 0x80 0xF0 0x43 0x58 0x70,
        // then the 11 of the next.
        if (!first) out.insert(out.end(), {0x80, 0xF0, 0x43, 0x58, 0x70});
        out.insert(out.end(), p.begin(), p.end());
        first = false;
    }
    return out;
}

}  // namespace

TEST(PlugProReplyParser, SplitsRepliesAtTheirSysExBoundaries) {
    const Bytes a = reply(0, 0x20, {1, 2, 3});
    const Bytes b = reply(0, 0x21, {4, 5});
    struct Case {
        const char* what;
        Bytes input;
        std::vector<Bytes> expected;
    } cases[] = {
        {"one reply", a, {a}},
        {"two replies in one notification", join({a, b}), {a, b}},
        {"a payload byte 0x70 is data, not a boundary",
         reply(2, 0x10, {0x70, 0x70, 5}),
         {reply(2, 0x10, {0x70, 0x70, 5})}},
        {"an unterminated reply is kept",
         reply(3, 0x10, {9, 9}, false),
         {reply(3, 0x10, {9, 9}, false)}},
        {"two stray bytes are no reply", {11, 1}, {}},
        {"junk after a reply is dropped",
         [&] {
             Bytes j = a;
             j.insert(j.end(), {0x80, 0x12, 0x34});
             return j;
         }(),
         {a}},
    };
    // An expected reply keeps its closing 0x80 0xF7, but the header bytes between replies belong
    // to neither neighbour.
    for (const Case& c : cases) EXPECT_EQ(splitPresetReplies(c.input), c.expected) << c.what;
}

TEST(PlugProReplyParser, DecodesUserCabinetNames) {
    // r = [sub, k, six unused bytes, name..., active, 0x80, 0xF7]
    auto r = [](int k, const Bytes& name, int active) {
        Bytes out{2, k, 0, 0, 0, 0, 0, 0};
        out.insert(out.end(), name.begin(), name.end());
        out.insert(out.end(), {active, 0x80, 0xF7});
        return out;
    };
    struct Case {
        const char* what;
        Bytes input;
        int position;
        bool active;
        QString name;
    } cases[] = {
        {"two characters from three bytes", r(34, {0x01, 0x02, 0x41}, 1), 34, true, "AA"},
        {"name ends at two zero bytes", r(35, {0x01, 0x02, 0x42, 0, 0, 0x43}, 1), 35, true, "AB"},
        {"no zero pair: name runs up to the active flag", r(36, {0x01, 0x06, 0x43, 0x01, 0x08}, 1),
         36, true, "CCD"},
        {"inactive slot carries no name", r(37, {0x01, 0x02, 0x41}, 0), 37, false, ""},
        {"active but no name bytes", r(38, {}, 1), 38, true, ""},
    };
    // The expected names fit two characters packed in three bytes: 0x01, 0x02, 0x41 gives 1 * 64 +
    // 2 / 2 = 65, an A, and then 0x41, another A. In the third row the bytes left over, 0x01 and
    // 0x08, still give 64 + 4 = 68, a D.
    for (const Case& c : cases) {
        auto got = decodeIRName(c.input);
        // Has to be fatal, since the next lines dereference the result.
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(got->position, c.position) << c.what;
        EXPECT_EQ(got->active, c.active) << c.what;
        EXPECT_EQ(got->name, c.name) << c.what;
    }
    // Eight bytes stop short of the active flag, so there is no state to report.
    EXPECT_FALSE(decodeIRName({2, 34, 0, 0, 0, 0, 0, 0}));
}

TEST(PlugProReplyParser, AcceptsOnlyPermutationsOfOneToNine) {
    EXPECT_TRUE(isValidChain({5, 1, 6, 2, 3, 9, 4, 8, 7}));
    EXPECT_TRUE(isValidChain({1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(isValidChain({5, 1, 6, 2, 3, 9, 4, 8})) << "short";
    EXPECT_FALSE(isValidChain({5, 1, 6, 2, 3, 9, 4, 8, 7, 1})) << "long";
    EXPECT_FALSE(isValidChain({5, 5, 6, 2, 3, 9, 4, 8, 7})) << "repeated";
    EXPECT_FALSE(isValidChain({0, 1, 6, 2, 3, 9, 4, 8, 7})) << "wah placeholder";
    EXPECT_FALSE(isValidChain({10, 1, 6, 2, 3, 9, 4, 8, 7})) << "unknown id";
}
