#include <gtest/gtest.h>

#include <cmath>

#include "utilities/Json.h"

TEST(Json, KeepsKeyOrderAndRealsWithFraction) {
    auto v = json_util::parse(std::string(R"({"z":1,"a":100.0,"m":[1,2.5]})"));
    ASSERT_TRUE(v);
    EXPECT_EQ(json_util::dump(*v), R"({"z":1,"a":100.0,"m":[1,2.5]})");
    EXPECT_TRUE((*v)["a"].is_number_float());
    EXPECT_TRUE((*v)["z"].is_number_integer());
}

TEST(Json, RefusesBadOutsideInput) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"not json", "{nope"},
        {"invalid utf-8 in a string", std::string("{\"a\":\"\xff\xfe\"}")},
        {"nesting past the limit", std::string(300, '[') + std::string(300, ']')},
        {"empty", ""},
        // The parser alone reads up to a NUL and stops there.
        {"a number then a NUL (n_multidigit_number_then_00)", std::string("123\0", 4)},
        {"an object then a NUL and junk", std::string("{\"timeUnit\":1}\0garbage", 22)},
        {"a NUL inside a text", std::string("[\"a\0b\"]", 7)},
        // The parser's own text echoes the whole unfinished token.
        {"a 1 MB text that never ends", "{\"a\":\"" + std::string(1024 * 1024, 'x')},
        {"a long text of two-byte letters that never ends", "[\"" +
                                                                [] {
                                                                    std::string s;
                                                                    for (int i = 0; i < 100000; ++i)
                                                                        s += "\xC3\xA9";
                                                                    return s;
                                                                }()},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(json_util::parse(c.text, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_LT(error.size(), 1000) << c.name;
    }
    QString cut;
    json_util::parse(cases[std::size(cases) - 1].text, &cut);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("é…"))) << "cut between letters: " << cut.toStdString();
    EXPECT_TRUE(json_util::parse(std::string(200, '[') + std::string(200, ']')));
}

TEST(Json, DumpNeverWritesNonFiniteOrInvalidUtf8) {
    Json v = Json::object();
    v["nan"] = std::nan("");
    v["inf"] = INFINITY;
    v["bad"] = std::string("a\xff");
    const std::string out = json_util::dump(v);
    EXPECT_EQ(out, "{\"nan\":null,\"inf\":null,\"bad\":\"a\xEF\xBF\xBD\"}");
}

TEST(Json, TypedReadsFallBackOnWrongTypes) {
    auto v = *json_util::parse(std::string(R"({"i":3,"r":3.0,"s":"x","b":true,"n":null})"));
    EXPECT_EQ(json_util::getInt(v, "i", -1), 3);
    EXPECT_EQ(json_util::getInt(v, "r", -1), -1);  // a real is not an integer
    EXPECT_EQ(json_util::getInt(v, "s", -1), -1);
    EXPECT_EQ(json_util::getInt(v, "missing", -1), -1);
    EXPECT_DOUBLE_EQ(json_util::getNumber(v, "i", 0), 3.0);
    EXPECT_EQ(json_util::getString(v, "s", "d"), "x");
    EXPECT_EQ(json_util::getString(v, "n", "d"), "d");
    EXPECT_TRUE(json_util::getBool(v, "b", false));
    EXPECT_EQ(json_util::getInt(Json::array(), "i", 7), 7);
}

// The guarded parse builds the same tree as the library's own parse, whatever the shape:
// wide lists, wide objects (a repeated key keeps its first place and its last value),
// and nesting at the limit.
TEST(Json, GuardedParseGivesTheLibrarysOwnTree) {
    auto wideObject = [](int keys) {
        std::string s = "{";
        for (int i = 0; i < keys; ++i)
            s += "\"k" + std::to_string(i % 50) + "_" + std::to_string(i) +
                 "\":" + std::to_string(i) + ",";
        s += R"("k3_3":"again","k0_0":[1,{}],"last":{"a":1,"a":2}})";
        return s;
    };
    std::string wideList = "[";
    for (int i = 0; i < 5000; ++i) wideList += i ? ",{}" : "{}";
    wideList += "]";
    const std::string texts[] = {
        R"({"b":1,"a":[1,2.5,-0.0,1e2,"x",null,true,{}],"b":{"c":[]}})",
        wideList,
        wideObject(20),
        wideObject(31),
        wideObject(32),
        wideObject(3000),
        std::string(256, '[') + "1" + std::string(256, ']'),
        std::string(256, '[') + std::string(256, ']'),
        std::string(254, '[') + "{\"a\":{}}" + std::string(254, ']'),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 60));
        const std::optional<Json> guarded = json_util::parse(text);
        ASSERT_TRUE(guarded);
        EXPECT_EQ(json_util::dump(*guarded), json_util::dump(Json::parse(text)));
    }
    // 257 levels are one more than 256, whatever the innermost holds.
    QString error;
    for (const std::string& deep : {std::string(257, '[') + "1" + std::string(257, ']'),
                                    std::string(257, '[') + std::string(257, ']'),
                                    std::string(256, '[') + "{}" + std::string(256, ']')}) {
        EXPECT_FALSE(json_util::parse(deep, &error)) << deep.size();
        EXPECT_EQ(error, "nesting deeper than 256 levels");
        EXPECT_FALSE(json_util::parseNested(deep.data() + 1, deep.data() + deep.size() - 1, 1));
    }
}

// A number too large for a double is no number a reader can use. Read for an entry list,
// it becomes a mark in its place, so the reader leaves out that entry only.
TEST(Json, NumbersOutOfRangeAreRefusedOrMarkedWhereTheyStand) {
    const std::string text =
        R"([{"a":1,"t":"1e400 in a text","e":1e-400},{"big":1e400,"b":[2,-1E+999,3]},)"
        R"("x",123456789012345678901234567890,)" +
        std::string(400, '9') + "]";
    QString error;
    EXPECT_FALSE(json_util::parse(text, &error));
    EXPECT_TRUE(error.contains("number overflow")) << error.toStdString();

    const std::optional<Json> marked =
        json_util::parse(text, &error, json_util::OutOfRange::markUnreadable);
    ASSERT_TRUE(marked);
    ASSERT_EQ(marked->size(), 5u);
    EXPECT_FALSE(json_util::holdsUnreadable((*marked)[0]));
    EXPECT_EQ((*marked)[0]["t"], "1e400 in a text");
    EXPECT_EQ((*marked)[0]["e"], 0.0) << "too small is zero, as the library reads it";
    EXPECT_TRUE(json_util::holdsUnreadable((*marked)[1]));
    EXPECT_TRUE(json_util::holdsUnreadable((*marked)[1]["big"]));
    EXPECT_EQ((*marked)[1]["b"][0], 2) << "the numbers after a mark keep their places";
    EXPECT_TRUE(json_util::holdsUnreadable((*marked)[1]["b"][1]));
    EXPECT_EQ((*marked)[1]["b"][2], 3);
    EXPECT_EQ((*marked)[2], "x");
    EXPECT_TRUE((*marked)[3].is_number_float());
    EXPECT_TRUE(json_util::holdsUnreadable((*marked)[4]));

    // NaN and Infinity are no JSON, but other programs write them for numbers out of
    // range: read for an entry list, they are marked as such numbers are.
    const std::string words =
        R"([{"a":NaN},{"b":[Infinity]},{"c":-Infinity,"t":"NaN"},{"d":-NaN},1])";
    EXPECT_FALSE(json_util::parse(words));
    const std::optional<Json> wordsMarked =
        json_util::parse(words, &error, json_util::OutOfRange::markUnreadable);
    ASSERT_TRUE(wordsMarked) << error.toStdString();
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(json_util::holdsUnreadable((*wordsMarked)[i])) << i;
    EXPECT_EQ((*wordsMarked)[2]["t"], "NaN");
    EXPECT_EQ((*wordsMarked)[4], 1);

    // Marks never hide what is no JSON.
    const std::string bad[] = {
        R"([1e400,])",
        R"([1e400 "x"])",
        R"([1e400,"\ud800"])",
        "[1e400," + std::string(300, '[') + std::string(300, ']') + "]",
        R"([NaNa])",
        R"([Infinity1])",
        R"([nan])",
        R"([NaN,])",
    };
    for (const std::string& b : bad) {
        SCOPED_TRACE(b.substr(0, 40));
        error.clear();
        EXPECT_FALSE(json_util::parse(b, &error, json_util::OutOfRange::markUnreadable));
        EXPECT_FALSE(error.isEmpty());
    }
}
