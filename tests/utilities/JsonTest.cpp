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
