#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "PresetLibraryFuzzBody.h"
#include "platform/PresetTextReader.h"
#include "platform/StoredPreset.h"
#include "utilities/Json.h"
#include "utilities/JsonLayout.h"

namespace {

struct Row {
    const char* name;
    std::string text;
    // The reader takes it as written (false: it must leave it to the tree).
    bool kept;
};

void PrintTo(const Row& r, std::ostream* os) {
    *os << r.name;
}

std::string nested(int arrays) {
    std::string inner = "1";
    for (int i = 0; i < arrays; ++i) inner = "[" + inner + "]";
    return R"({"name":"deep","deep":)" + inner + "}";
}

constexpr int kDeepest = 252;

const Row kRows[] = {
    {"plain",
     R"({"channel":2,"product_id":"p","amp":{"fx_type":3,"gain":50.5,"on":true},"name":"One","uuid":"u1"})",
     true},
    {"the fields' other kinds",
     R"({"name":"n","uuid":7,"product_id":null,"channel":5.0,"new":null})", true},
    {"channel out of int range", R"({"name":"n","channel":9999999999,"new":false})", true},
    {"fields only at the top",
     R"({"name":"n","x":{"name":"inner","uuid":"q","channel":4,"new":1}})", true},
    {"reals as written",
     R"({"name":"n","a":1.0,"b":100.0,"c":-0.0,"d":0.1,"e":1.5e-05,"f":1e+16,"g":1e-300})", true},
    {"integers at the ends of their range",
     R"({"name":"n","a":18446744073709551615,"b":-9223372036854775808,"c":9223372036854775808,"d":0})",
     true},
    {"1e2", R"({"name":"n","a":1e2})", false},
    {"1E2", R"({"name":"n","a":1E2})", false},
    {"1.50", R"({"name":"n","a":1.50})", false},
    {"-0", R"({"name":"n","a":-0})", false},
    {"integer beyond 64 bits", R"({"name":"n","a":18446744073709551616})", false},
    {"real overflow", R"({"name":"n","a":1e400})", false},
    {"real underflow", R"({"name":"n","a":1e-400})", false},
    {"more digits than the writer's", R"({"name":"n","a":0.1000000000000000055511151231257827})",
     false},
    {"leading zero", R"({"name":"n","a":01})", false},
    {"negative leading zero", R"({"name":"n","a":-01})", false},
    {"integer below 64 bits", R"({"name":"n","a":-9223372036854775809})", false},
    {"no digit after the point", R"({"name":"n","a":[1.]})", false},
    {"no digit before the point", R"({"name":"n","a":[.5]})", false},
    {"plus sign", R"({"name":"n","a":[+1]})", false},
    {"lone minus", R"({"name":"n","a":-})", false},
    {"exponent without digits", R"({"name":"n","a":1.5e})", false},
    {"two points", R"({"name":"n","a":1.5.3})", false},
    {"escapes as written", R"({"name":"q\"b\\s\b\f\n\r\t\u0000\u001f","uuid":"\u0001"})", true},
    {"DEL and UTF-8 as written", "{\"name\":\"\x7f \xC3\xA9 \xF0\x9F\x8E\xB8\"}", true},
    {"upper-case hex escape", R"({"name":"\u001F"})", false},
    {"\\u escape for a short escape", R"({"name":"\u0009"})", false},
    {"escaped slash", R"({"name":"a\/b"})", false},
    {"escaped non-ASCII", R"({"name":"caf\u00e9"})", false},
    {"escaped surrogate pair", R"({"name":"\ud83c\udfb8"})", false},
    {"lone surrogate", R"({"name":"\ud83c"})", false},
    {"raw control character", "{\"name\":\"a\tb\"}", false},
    {"invalid UTF-8", "{\"name\":\"bad \xC3\x28\"}", false},
    {"overlong UTF-8", "{\"name\":\"\xC0\xAF\"}", false},
    {"UTF-8 surrogate", "{\"name\":\"\xED\xA0\x80\"}", false},
    {"UTF-8 beyond U+10FFFF", "{\"name\":\"\xF4\x90\x80\x80\"}", false},
    {"cut UTF-8", "{\"name\":\"\xE2\x82\"}", false},
    {"repeated key", R"({"name":"a","name":"b"})", false},
    {"repeated key deeper", R"({"name":"a","amp":{"gain":1,"gain":2}})", false},
    {"same key in two objects", R"({"name":"a","amp":{"gain":1},"eq":{"gain":2}})", true},
    {"many keys, one repeated",
     [] {
         std::string t = R"({"name":"n")";
         for (int i = 0; i < 40; ++i) t += ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
         return t + R"(,"k17":0})";
     }(),
     false},
    {"keys differing by an escape", R"({"name":"n","a\"":1,"a\\":2})", true},
    {"long keys differing late", R"({"name":"n","abcdefgh1":1,"abcdefgh2":2,"abcdefg":3})", true},
    {"long key repeated", R"({"name":"n","abcdefgh1":1,"x":0,"abcdefgh1":2})", false},
    {"keys sharing seven bytes", R"({"name":"n","abcdefg":1,"abcdefgh":2})", true},
    {"space after a brace", R"({ "name":"a"})", false},
    {"space before a colon", R"({"name" :"a"})", false},
    {"space after a colon", R"({"name": "a"})", false},
    {"space before a brace", R"({"name":"a" })", false},
    {"space in a list", R"({"name":"a","l":[1, 2]})", false},
    {"newline after a list", "{\"name\":\"a\",\"l\":[]\n}", false},
    {"empty containers", R"({"name":"a","l":[],"o":{}})", true},
    {"literals", R"({"name":"a","t":true,"f":false,"n":null})", true},
    {"cut literal", R"({"name":"a","t":tru})", false},
    {"capital literal", R"({"name":"a","t":True})", false},
    {"trailing comma", R"({"name":"a","l":[1,2,]})", false},
    {"missing comma", R"({"name":"a" "b":1})", false},
    {"missing colon", R"({"name":"a","b"1})", false},
    {"brackets crossed", R"({"name":"a","l":[1}])", false},
    {"bytes after the object", R"({"name":"a"}x)", false},
    {"second object", R"({"name":"a"}{"name":"b"})", false},
    {"not an object", R"(["name"])", false},
    {"no name", R"({"uuid":"u"})", false},
    {"name not a text", R"({"name":["a"]})", false},
    {"nesting at the limit", nested(kDeepest - 1), true},
    {"nesting over the limit", nested(kDeepest), false},
};

class PresetTextReading : public ::testing::TestWithParam<Row> {};

// What the reader takes must be what the tree's way would store: the text dumps back
// to itself, and the fields are those the stored preset reads from the map.
TEST_P(PresetTextReading, TakesOnlyTheWrittenFormWithTheTreesFields) {
    const std::string& text = GetParam().text;
    PresetTextReader reader;
    const std::optional<PresetTextReader::Result> read =
        reader.read(text.data(), text.data() + text.size(), kDeepest);
    EXPECT_EQ(read.has_value(), GetParam().kept);
    std::string why;
    EXPECT_TRUE(readerAgreesWithTree(text, kDeepest, &why)) << why;
}

// The text with spacing where JSON allows it: after each comma, colon and bracket
// outside its texts, and before each closing bracket.
std::string spacedOut(const std::string& text) {
    std::string out;
    bool inText = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!inText && (c == '}' || c == ']')) out += "\n ";
        out += c;
        if (inText) {
            if (c == '\\' && i + 1 < text.size())
                out += text[++i];
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == ',' || c == ':' || c == '{' || c == '[') {
            out += " \t";
        }
    }
    return out;
}

// Spaced, the reader takes what it takes compact, and gives it without the spacing.
TEST_P(PresetTextReading, TakesTheSameWhenSpaced) {
    const std::string& text = GetParam().text;
    std::string unspaced;
    // The rows spaced already are refused compact for that alone.
    if (json_util::withoutLayout(text.data(), text.data() + text.size(), unspaced) &&
        unspaced != text)
        return;
    const std::string spaced = spacedOut(text);
    PresetTextReader reader;
    std::string compact;
    const std::optional<PresetTextReader::Result> read =
        reader.readSpaced(spaced.data(), spaced.data() + spaced.size(), kDeepest, compact);
    EXPECT_EQ(read.has_value(), GetParam().kept) << spaced;
    if (read) {
        EXPECT_EQ(compact, text);
        const auto asWritten = reader.read(text.data(), text.data() + text.size(), kDeepest);
        ASSERT_TRUE(asWritten);
        EXPECT_EQ(read->uuid, asWritten->uuid);
        EXPECT_EQ(read->fields.name, asWritten->fields.name);
        EXPECT_EQ(read->fields.channel, asWritten->fields.channel);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, PresetTextReading, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             std::string n;
                             for (const char* c = info.param.name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

// A text is read where it stands, up to its end and no further: the bytes after it in
// a larger buffer change nothing, and one that ends where its buffer ends is read
// without a byte past it (the sanitizer build checks).
TEST(PresetTextReaderBuffers, ReadsTextsAtTheEndOfTheirBuffer) {
    const std::string text = R"({"name":"n","uuid":"u","amp":{"gain":1.0}})";
    PresetTextReader reader;
    const std::string longer = text + R"(,"uuid":"v"} )";
    const auto inPlace = reader.read(longer.data(), longer.data() + text.size(), kDeepest);
    ASSERT_TRUE(inPlace.has_value());
    const std::unique_ptr<char[]> exact(new char[text.size()]);
    std::memcpy(exact.get(), text.data(), text.size());
    const auto atEnd = reader.read(exact.get(), exact.get() + text.size(), kDeepest);
    ASSERT_TRUE(atEnd.has_value());
    EXPECT_EQ(atEnd->uuid, "u");
    EXPECT_EQ(inPlace->uuid, "u");
    EXPECT_EQ(atEnd->fields.name, QStringLiteral("n"));
}

// Spacing only counts between tokens: inside a number or a literal, or between two
// values, it is no JSON; inside a text it is the text's own.
TEST(PresetTextReaderSpacing, TakesSpacingOnlyBetweenTokens) {
    const struct {
        const char* spaced;
        const char* compact;  // nullptr: refused
    } rows[] = {
        {"{ \"name\" : \"a  b\" ,\r\n\t\"x\" : [ 1 , 2.5 ] }", R"({"name":"a  b","x":[1,2.5]})"},
        {R"({"name": "a", "x": 1 2})", nullptr},
        {R"({"name": "a", "x": - 1})", nullptr},
        {R"({"name": "a", "x": tr ue})", nullptr},
        {R"({"name": "a" "b"})", nullptr},
        {"{\"name\": \"a\"} ", nullptr},
        {"{\"name\":\f\"a\"}", nullptr},
    };
    PresetTextReader reader;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.spaced);
        const std::string text = r.spaced;
        std::string compact;
        const auto read = reader.readSpaced(text.data(), text.data() + text.size(), 10, compact);
        EXPECT_EQ(read.has_value(), r.compact != nullptr);
        if (read) EXPECT_EQ(compact, r.compact);
    }
}

// One reader serves many presets; nothing of one leaks into the next.// One reader serves many
// presets; nothing of one leaks into the next.
TEST(PresetTextReaderBuffers, ForgetsThePreviousPreset) {
    PresetTextReader reader;
    const std::string first = R"({"name":"a","uuid":"u","product_id":"p","channel":3,"new":true})";
    const std::string second = R"({"name":"b"})";
    ASSERT_TRUE(reader.read(first.data(), first.data() + first.size(), kDeepest));
    const auto r = reader.read(second.data(), second.data() + second.size(), kDeepest);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->fields.name, QStringLiteral("b"));
    EXPECT_FALSE(r->uuidIsText);
    EXPECT_TRUE(r->fields.uuid.isEmpty());
    EXPECT_TRUE(r->fields.productId.isEmpty());
    EXPECT_EQ(r->fields.channel, 0);
    EXPECT_FALSE(r->fields.hasNew);
}

}  // namespace

// The reader remembers spellings of numbers it has checked; a near miss of one (more
// digits, another exponent, a sign) is still checked in full, and the channel is still
// read as a value.
TEST(PresetTextReaderBuffers, RemembersOnlyTheSpellingsItChecked) {
    PresetTextReader reader;
    auto read = [&reader](const std::string& text) {
        return reader.read(text.data(), text.data() + text.size(), kDeepest);
    };
    ASSERT_TRUE(read(R"({"name":"a","x":46.2,"y":1e+16,"channel":3})"));
    EXPECT_TRUE(read(R"({"name":"b","x":46.2,"y":1e+16})"));
    EXPECT_FALSE(read(R"({"name":"c","x":46.20})"));
    EXPECT_FALSE(read(R"({"name":"d","x":46.2e0})"));
    EXPECT_FALSE(read(R"({"name":"e","y":1e16})"));
    EXPECT_FALSE(read(R"({"name":"f","x":-046.2})"));
    const auto g = read(R"({"name":"g","channel":3})");
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->fields.channel, 3);
}
