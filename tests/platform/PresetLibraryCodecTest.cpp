/*
 * Checks that the ways of decoding a preset library file agree, taking the decode that parses the
 * whole file into one tree as the reference. Small helpers build file text, a table of cases feeds
 * it to the whole-tree decode, the parallel one and the combined entry point, and
 * sameDecodedLibrary compares the results. Further tests pin what agreement alone would not show:
 * where nesting is refused, which files fail early, when spacing is the sole difference, how
 * progress is told and how large files come out. The last test replays stored fuzz inputs. The
 * case table is built from kPlain, so kPlain must stay defined above it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cctype>
#include <mutex>
#include <string>

#include "PresetLibraryFuzzBody.h"
#include "platform/PresetLibraryCodec.h"
#include "utilities/JsonLayout.h"

namespace {

// Copies by length, not up to a terminator, so a zero byte or broken UTF-8 in a case reaches the
// decoder unchanged. The array owns its copy and does not depend on the string afterwards.
QByteArray bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// A preset holding `arrays` nested arrays under "deep", innermost empty or holding 1.
std::string deepPreset(int arrays, bool emptyInnermost) {
    // deepPreset(2, false) gives "deep":[[1]] and deepPreset(2, true) gives "deep":[[]], two
    // arrays deep either way. With no arrays and an empty innermost nothing would follow the key's
    // colon, so the empty form needs at least one array to be JSON.
    std::string inner = emptyInnermost ? "" : "1";
    for (int i = 0; i < arrays; ++i) inner = "[" + inner + "]";
    // The preset object is a level of its own, and library() puts four more around it: the file's
    // object, the category list, the category and its preset list. So 251 arrays make 256 levels
    // in the file and 252 make 257, the step on which the limit cases stand.
    return R"({"name":"deep","uuid":"d1","deep":)" + inner + "}";
}

// The argument goes into the list as it is, neither checked nor escaped, so a case can pass
// several presets with their commas, presets lacking one, or broken bytes. The frame is compact
// and its category has a uuid, so whatever has to be repaired or refused comes from the argument.
std::string library(const std::string& presets) {
    return R"({"Version":2,"Categories":[{"name":"A","uuid":"ca","presets":[)" + presets + "]}]}";
}

struct Case {
    // Also becomes the test's name, with everything but letters and digits turned into
    // underscores, so two rows must differ in more than punctuation.
    const char* name;
    std::string file;
    // The parallel decode must take the file (false: it may leave it to the whole tree).
    bool bySpans;
    // When it takes it: how many presets keep their own bytes, read without a tree
    // (-1: not checked).
    int keptAsWritten = -1;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failing case would be shown as a dump of the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Compact text with three presets in three categories, one of them empty. It mixes in shapes a
// reader could trip over: a channel too large for 32 bits, a product_id that is a number in one
// preset and a text in another, a category whose uuid and presets come before its name, and a key
// the other categories lack. Other cases cut it in half or add a byte to it, so a change here
// changes them too.
const std::string kPlain =
    R"({"Version":2,"Categories":[)"
    R"({"name":"Clean","uuid":"c1","presets":[)"
    R"({"channel":2,"product_id":"mighty_plug_pro","amp":{"fx_type":3,"gain":50.5,"on":true},"name":"One","uuid":"u1"},)"
    R"({"name":"Two","uuid":"u2","new":true,"channel":9999999999}]},)"
    R"({"name":"Empty","uuid":"c2","presets":[]},)"
    R"({"uuid":"c3","presets":[{"name":"Three","uuid":"u3","product_id":7}],"name":"Keys after","extra":[1,{"x":null}]}]})";

const Case kCases[] = {
    {"plain", kPlain, true, 3},
    {"pretty-printed",
     "\xEF\xBB\xBF \r\n{ \"Version\" : 2 ,\n\t\"Categories\" : [\n  { \"name\" : \"A\" , "
     "\"presets\" : [\n"
     "    { \"name\" : \"P\" ,\r\n \"uuid\" : \"u1\" , \"amp\" : { \"gain\" : 1.50 } } ,\n"
     "    {\"name\":\"Q\"}\n  ] }\n ]\n}\n",
     true, 0},
    // Ordinary spacing (an editor's, another program's) costs no tree: without it each
    // preset is in the written form, and that form is kept.
    {"ordinary spacing",
     "{\"Version\": 2, \"Categories\": [\n  {\"name\": \"A\", \"presets\": [\n"
     "    {\"name\": \"P  q\", \"uuid\": \"u1\", \"amp\": {\"gain\": 1.5, \"on\": true}, "
     "\"list\": [1, 2.0, null, \"a, b\"]},\n"
     "    {\r\n\t\"name\" : \"Q\" ,\r\n\t\"uuid\" : \"u2\"\r\n}\n  ]}\n]}\n",
     true, 2},
    {"spacing that joins tokens when taken away", library(R"({"name":"a","x":1 2},{"name":"b"})"),
     false},
    {"spacing inside a number", library(R"({"name": "a", "x": - 1})"), false},
    {"spacing inside a literal", library(R"({"name": "a", "x": tr ue})"), false},
    {"spacing between two texts", library(R"({"name": "a" "b"})"), false},
    {"uuids missing, repeated, not texts",
     library(
         R"({"name":"a","uuid":"x"},{"name":"b","uuid":"x"},{"name":"c"},{"name":"d","uuid":7},)"
         R"({"name":"e","uuid":null},{"name":"f","uuid":""},{"name":"g","uuid":""},)"
         R"({"uuid":"x","name":"h"},{"name":"i","uuid":"y"})"),
     true},
    {"escapes and unicode",
     library(R"({"name":"\"q\" \\ \/ \u00e9 \ud83c\udfb8 \u0000 é","uuid":"\u0075\u0031"},)"
             R"({"name":"caf\u00e9","uuid":"u1"})"),
     true},
    {"brackets inside strings",
     R"({"Version":2,"note":"]}{[\"","Categories":[{"name":"{[\"]}","presets":[)"
     R"({"name":"}]","uuid":"[{","x":"\\\"}"},{"name":"\\","uuid":"\\\\"}]}]})",
     true},
    {"number out of range", library(R"({"name":"n","a":1e400})"), false},
    {"numbers as written",
     library(
         R"({"name":"n","uuid":"u1","a":1.0,"b":100.0,"c":-0.0,"d":1.5e-05,"e":18446744073709551615,)"
         R"("f":-9223372036854775808,"g":0},{"name":"m","uuid":"u2","a":1e+16,"b":1e-300})"),
     true, 2},
    {"numbers written otherwise",
     library(R"({"name":"a","x":1e2},{"name":"b","x":1.50},{"name":"c","x":-0},)"
             R"({"name":"d","x":1E2},{"name":"e","x":1e-400},{"name":"f","uuid":"u6","x":1.0})"),
     true, 1},
    {"escapes as written and otherwise",
     library(
         R"({"name":"q\"b\\s\b\f\n\r\t\u0000\u001f","uuid":"u1"},{"name":"\u001F","uuid":"u2"},)"
         R"({"name":"a\/b","uuid":"u3"},{"name":"caf\u00e9","uuid":"u4"},{"name":"\u0009"})"),
     true, 1},
    {"repeated keys deeper in a preset",
     library(
         R"({"name":"a","amp":{"gain":1,"gain":2.5}},{"name":"b","uuid":"u2","amp":{"gain":1},"eq":{"gain":2}})"),
     true, 1},
    {"invalid UTF-8 of other kinds",
     library("{\"name\":\"ok\"},{\"name\":\"\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80\"}"), false},
    {"cut UTF-8 at the end of a preset", library("{\"name\":\"\xE2\x82\"}"), false},
    {"numbers",
     library(
         R"({"name":"n","b":-0.0,"c":1E2,"d":18446744073709551616,"e":-9223372036854775809,"f":0.1})"),
     true},
    {"repeated keys inside a preset",
     library(R"({"name":"first","uuid":"u1","name":"second","channel":1,"channel":"x"})"), true},
    {"missing Version", R"({"Categories":[{"name":"A","presets":[{"name":"p"}]}]})", true},
    {"Version of other kinds",
     R"({"Version":"2","Categories":[{"name":"A","presets":[{"name":"p"}]}],"Version":3.0})", true},
    {"no categories", R"({"Version":2,"Categories":[]})", true},
    {"nesting at the limit", library(deepPreset(251, false)), true, 1},
    {"empty nesting at the limit", library(deepPreset(251, true)), true},
    {"nesting over the limit", library(deepPreset(252, false)), false},
    {"empty nesting over the limit", library(deepPreset(252, true)), false},
    {"nesting over the limit in a category",
     R"({"Categories":[{"name":"A","presets":[{"name":"p"}],"deep":)" + std::string(255, '[') +
         std::string(255, ']') + "}]}",
     false},
    {"invalid UTF-8 in a preset", library("{\"name\":\"bad \xC3\x28\"}"), false},
    {"invalid UTF-8 in a category name",
     "{\"Categories\":[{\"name\":\"\xFF\",\"presets\":[{\"name\":\"p\"}]}]}", false},
    {"syntax error in a preset", library(R"({"name":"a",},{"name":"b"})"), false},
    {"presets without a comma", library(R"({"name":"a"}{"name":"b"})"), false},
    {"truncated", kPlain.substr(0, kPlain.size() / 2), false},
    {"truncated inside a string", library(R"({"name":"a"})").substr(0, 50), false},
    {"trailing bytes", kPlain + "x", false},
    {"repeated Categories",
     R"({"Categories":[{"name":"A","presets":[{"name":"a"}]}],"Categories":[{"name":"B","presets":[{"name":"b"}]}]})",
     false},
    {"repeated presets",
     R"({"Categories":[{"name":"A","presets":[{"name":"a"}],"presets":[{"name":"b"}]}]})", false},
    {"escaped Categories key",
     R"({"Categor\u0069es":[{"name":"A","presets":[{"name":"a","uuid":"u"}]}]})", false},
    {"a preset that is not an object", library(R"({"name":"a"},3)"), false},
    {"a preset without a name", library(R"({"name":"a"},{"uuid":"u"})"), false},
    {"a preset whose name is no text", library(R"({"name":["a"]})"), false},
    {"a category that is not an object", R"({"Categories":[{"name":"A","presets":[]},[]]})", false},
    {"a category without presets", R"({"Categories":[{"name":"A"}]})", false},
    {"Categories not a list", R"({"Categories":{"name":"A","presets":[]}})", false},
    {"no Categories", R"({"Version":2})", false},
    {"old-format list",
     R"([{"category":"B","name":"x","uuid":"u"},{"category":"A","name":"y"},{"category":"B","name":"z","uuid":"u"}])",
     false},
    {"top level neither list nor object", R"("text")", false},
    {"empty file", "", false},
};

class PresetLibraryDecode : public ::testing::TestWithParam<Case> {};

// The whole-tree result is the yardstick, and the parallel decode may answer with nothing, which
// leaves the file to the whole tree. Both that decode, when it answers, and the combined one must
// give the same library as the yardstick, also for files that cannot be read.
TEST_P(PresetLibraryDecode, MatchesTheWholeTreeDecode) {
    const QByteArray file = bytes(GetParam().file);
    const DecodedLibrary reference = PresetLibraryCodec::decodeWholeTree(file);
    const std::optional<DecodedLibrary> bySpans = PresetLibraryCodec::decodeBySpans(file);
    // Without this a parallel decode that turned every file down would pass, since there would be
    // nothing to compare. Asking that the reference be readable keeps two equal failures from
    // counting as success in these rows.
    if (GetParam().bySpans) {
        ASSERT_TRUE(bySpans.has_value()) << "left to the whole tree";
        EXPECT_TRUE(reference.readable) << reference.error.toStdString();
    }
    std::string why;
    if (bySpans) {
        EXPECT_TRUE(sameDecodedLibrary(*bySpans, reference, file, &why)) << why;
        // The sign is tested before the cast, as -1 turned into size_t would be a huge count that
        // no decode could match.
        if (GetParam().keptAsWritten >= 0)
            EXPECT_EQ(bySpans->presetsKeptAsWritten, size_t(GetParam().keptAsWritten));
    }
    // Runs for each case, whichever way decode() goes inside, so a file the parallel decode
    // declines is still checked through the entry point.
    EXPECT_TRUE(sameDecodedLibrary(PresetLibraryCodec::decode(file), reference, file, &why)) << why;
}

INSTANTIATE_TEST_SUITE_P(Files, PresetLibraryDecode, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name and wants each name once: "pretty-printed" becomes
                             // pretty_printed.
                             std::string n;
                             // The cast matters because isalnum is undefined for a negative char,
                             // which a byte above 127 is where char is signed.
                             for (const char* c = info.param.name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

// The boundaries above, as the whole-tree decode draws them.
TEST(PresetLibraryDecodeLimits, NestingInsideAPresetIsRefusedWhereTheWholeFileParseRefusesIt) {
    // With the five levels around the arrays, 251 of them reach 256 levels and are read, while 252
    // reach 257 and are refused. The innermost array counts the same whether it is empty or holds
    // a number, so both forms change at the same place.
    EXPECT_TRUE(
        PresetLibraryCodec::decodeWholeTree(bytes(library(deepPreset(251, false)))).readable);
    EXPECT_FALSE(
        PresetLibraryCodec::decodeWholeTree(bytes(library(deepPreset(252, false)))).readable);
    EXPECT_TRUE(
        PresetLibraryCodec::decodeWholeTree(bytes(library(deepPreset(251, true)))).readable);
    EXPECT_FALSE(
        PresetLibraryCodec::decodeWholeTree(bytes(library(deepPreset(252, true)))).readable);
}

// A preset without a name costs only itself, read by either decode.
TEST(PresetLibraryDecodeLimits, APresetWithoutANameIsLeftOutAndTheRestRead) {
    // The nameless preset stands between two good ones, so the check below shows that the one
    // after it is still read and moves up to index 1. The table only declines to demand that the
    // parallel decode take such a file; here it has to.
    const QByteArray file = bytes(library(R"({"name":"a"},{"uuid":"u"},{"name":"b"})"));
    const std::optional<DecodedLibrary> bySpans = PresetLibraryCodec::decodeBySpans(file);
    ASSERT_TRUE(bySpans.has_value());
    const DecodedLibrary whole = PresetLibraryCodec::decodeWholeTree(file);
    // Both results go through the same checks rather than being compared with each other, so a
    // mistake they shared would show.
    for (const DecodedLibrary* d : {&*bySpans, &whole}) {
        EXPECT_TRUE(d->readable);
        EXPECT_EQ(d->presetsLeftOut, 1u);
        ASSERT_EQ(d->categories.size(), 1u);
        EXPECT_EQ(d->categories[0]->size(), 2);
        EXPECT_EQ(d->categories[0]->presets()[1]->name(), "b");
    }
}

// A file that is no JSON fails as soon as the parallel decode sees it: the whole tree
// could only fail as well, after a parse many times as long (a large file broken near
// its end kept the window away for minutes). Valid JSON of another shape is still left
// to the whole tree.
TEST(PresetLibraryDecodeLimits, FilesThatAreNoJsonAreRefusedWithoutTheWholeTree) {
    // A refusal has two forms, told apart by the error text. With refusedAtOnce the parallel
    // decode must give a reason, which is final; otherwise it must leave the text empty, meaning
    // that the whole tree is to decide.
    struct Row {
        const char* name;
        std::string file;
        bool refusedAtOnce;
    };
    const Row rows[] = {
        {"truncated", kPlain.substr(0, kPlain.size() / 2), true},
        {"ends inside a text", library(R"({"name":"a"})").substr(0, 50), true},
        {"a text open to the end",
         R"({"Version":2,"Categories":[{"name":")" + std::string(100000, 'x'), true},
        {"a key without its colon", R"({"Version" 2,"Categories":[]})", true},
        {"syntax error in a preset", library(R"({"name":"a",},{"name":"b"})"), true},
        {"presets without a comma", library(R"({"name":"a"}{"name":"b"})"), true},
        {"invalid UTF-8 in a preset", library("{\"name\":\"bad \xC3\x28\"}"), true},
        {"nesting over the limit", library(deepPreset(252, false)), true},
        {"trailing bytes", kPlain + "x", true},
        {"old-format list", R"([{"category":"B","name":"x"}])", false},
        {"repeated Categories",
         R"({"Categories":[{"name":"A","presets":[{"uuid":"u"}]}],"Categories":[]})", false},
        {"escaped Categories key", R"({"Categor\u0069es":[{"name":"A","presets":[]}]})", false},
        {"a preset that is not an object", library(R"({"name":"a"},3)"), false},
    };
    for (const Row& r : rows) {
        // Names the row in each failure below, as all rows share one test.
        SCOPED_TRACE(r.name);
        const QByteArray file = bytes(r.file);
        QString why;
        EXPECT_FALSE(PresetLibraryCodec::decodeBySpans(file, &why).has_value());
        EXPECT_EQ(!why.isEmpty(), r.refusedAtOnce) << why.toStdString();
        // The row with a text open to the end holds 100000 letters, so this fails if the message
        // carries the rest of the file along.
        EXPECT_LT(why.size(), 1000);
        if (r.refusedAtOnce) {
            // An early refusal is right only if the slow decode would have refused the file as
            // well, so the reference is asked too.
            EXPECT_FALSE(PresetLibraryCodec::decodeWholeTree(file).readable);
            const DecodedLibrary decoded = PresetLibraryCodec::decode(file);
            EXPECT_FALSE(decoded.readable);
            // The error of the parallel decode must come through word for word, which shows that
            // decode() took its answer.
            EXPECT_EQ(decoded.error, why);
        }
    }
}

// A file that is the written form once its spacing is taken away says so, and writes
// back as exactly that; one where a rewrite would change anything but spacing does not.
TEST(PresetLibraryDecodeSpacing, OnlyAFileThatDiffersInSpacingAloneSaysSo) {
    // Mixes line feeds, carriage returns, tabs and blanks before and after colons and commas,
    // while the values themselves are in the written form. Both presets have a uuid, so nothing
    // needs repair.
    const std::string spacedPresets =
        "\n    {\"name\": \"P\", \"uuid\": \"u1\", \"amp\": {\"gain\": 1.5, \"on\": true}},\n"
        "    {\r\n\t\"name\" : \"Q\" ,\r\n\t\"uuid\" : \"u2\"\r\n}\n";
    // What is passed as top stands before "Categories" and must bring its own trailing comma, or
    // be empty to leave Version out.
    auto spaced = [&](const std::string& top, const std::string& presets) {
        return "{" + top +
               "\"Categories\": [\n  {\"name\": \"A\", \"uuid\": \"c1\", "
               "\"presets\": [" +
               presets + "]}\n]}\n";
    };
    struct Row {
        const char* name;
        std::string file;
        bool onlySpacing;
    };
    // Rows marked true must hold exactly two presets, because the round trip below expects two to
    // be kept as written. The others each have something a rewrite would alter besides spacing,
    // such as 1e2 or a missing uuid, except the one already in the written form, which has no
    // spacing to lose.
    const Row rows[] = {
        {"spaced presets and rest", spaced("\"Version\": 2, ", spacedPresets), true},
        {"compact presets in a spaced rest",
         spaced("\"Version\": 2, ", R"({"name":"P","uuid":"u1"},{"name":"Q","uuid":"u2"})"), true},
        {"spaced presets in a compact rest",
         library(R"({"name": "P", "uuid": "u1"}, {"name": "Q", "uuid": "u2"})"), true},
        {"the written form", kPlain, false},
        {"Version 3", spaced("\"Version\": 3, ", spacedPresets), false},
        {"no Version", spaced("", spacedPresets), false},
        {"keys after Categories",
         R"({"Version": 2, "Categories": [{"name": "A", "presets": [{"name": "P", "uuid": "u1"}]}], "x": 1})",
         false},
        {"a number written otherwise",
         library(R"({"name": "P", "uuid": "u1", "x": 1e2}, {"name": "Q", "uuid": "u2"})"), false},
        {"a repeated key in a category",
         R"({"Version": 2, "Categories": [{"name": "A", "name": "B", "presets": [{"name": "P", "uuid": "u1"}]}]})",
         false},
        {"a preset without a uuid", library(R"({"name": "P"}, {"name": "Q", "uuid": "u2"})"),
         false},
        {"a preset without a name",
         library(R"({"uuid": "u0"}, {"name": "P", "uuid": "u1"}, {"name": "Q", "uuid": "u2"})"),
         false},
        {"a byte order mark", "\xEF\xBB\xBF" + spaced("\"Version\": 2, ", spacedPresets), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QByteArray file = bytes(r.file);
        const DecodedLibrary d = PresetLibraryCodec::decode(file);
        // The rows marked false are readable too: the flag tells how a file is written, not
        // whether it can be used.
        ASSERT_TRUE(d.readable) << d.error.toStdString();
        EXPECT_EQ(d.onlySpacingDiffers, r.onlySpacing);
        if (!r.onlySpacing) continue;
        // The expected bytes come from taking the layout out of the input text, not from the
        // encoder, so the encoder is checked against something independent of it.
        std::string unspaced;
        ASSERT_TRUE(
            json_util::withoutLayout(file.constData(), file.constData() + file.size(), unspaced));
        const QByteArray rewritten = PresetLibraryCodec::encode(d.categories);
        EXPECT_EQ(rewritten.toStdString(), unspaced);
        // Decoding the rewritten bytes closes the circle: no spacing is left to differ, both
        // presets are in the written form, and the library equals the one first read.
        const DecodedLibrary again = PresetLibraryCodec::decode(rewritten);
        EXPECT_FALSE(again.onlySpacingDiffers);
        EXPECT_EQ(again.presetsKeptAsWritten, 2u);
        std::string why;
        EXPECT_TRUE(sameDecodedLibrary(again, d, rewritten, &why)) << why;
    }
}

// A decode tells of the file's bytes it is done reading, from the start on and in a few
// large parts, so that a mapped file's pages can go as it goes: once every preset before
// a point has been read, the bytes before it. What it gives is the same library.
TEST(PresetLibraryDecodeLarge, WhatHasBeenReadIsToldFromTheStartOnAndTheLibraryIsTheSame) {
    // Each preset carries a note of 3000 letters, so the file comes to about 9 MB, enough for
    // progress to be told in more than one part. The values are in the written form, which lets
    // the encoded library be compared with the file byte for byte.
    std::string presets;
    for (int i = 0; i < 3000; ++i)
        presets += (i ? "," : "") + std::string(R"({"name":"P)") + std::to_string(i) +
                   R"(","uuid":"u)" + std::to_string(i) + R"(","amp":{"gain":)" +
                   std::to_string(i % 100) + ".5,\"note\":\"" + std::string(3000, 'x') + "\"}}";
    const QByteArray file = bytes(library(presets));
    std::mutex mutex;
    std::vector<std::pair<const char*, const char*>> told;
    // The shared pointer gets a deleter that does nothing, since the array is a local of this test
    // and must not be freed through it. The callback takes a lock because it may be called from a
    // worker's thread; the list is read without it once decode() has returned.
    const DecodedLibrary d =
        PresetLibraryCodec::decode(file, std::shared_ptr<const void>(&file, [](const void*) {}),
                                   [&](const char* begin, const char* end) {
                                       std::lock_guard<std::mutex> lock(mutex);
                                       told.emplace_back(begin, end);
                                   });
    ASSERT_TRUE(d.readable);
    EXPECT_EQ(PresetLibraryCodec::encode(d.categories), file);
    ASSERT_GE(told.size(), 2u);
    // Walks the parts in the order they were told: the first must begin at the file's first byte
    // and each later one where the previous ended, so a gap, an overlap or an empty part fails.
    const char* at = file.constData();
    for (const auto& [begin, end] : told) {
        EXPECT_EQ(begin, at) << "parts told out of order or with a gap";
        EXPECT_GT(end, begin);
        at = end;
    }
    // Up to where the last preset ends, less the part not yet large enough to tell.
    const qsizetype lastEnd = file.lastIndexOf("}}") + 2;
    // The last "}}" closes the amp object and the preset of the final entry, and only "]}]}"
    // follows it, so lastEnd is four bytes short of the file's size.
    EXPECT_LE(at - file.constData(), lastEnd);
    // Less than 5 MiB may remain untold. Of a file of about 9 MB that still asks for nearly 4 MB
    // to have been told, so a decode that stops telling early fails here.
    EXPECT_GT(at - file.constData(), lastEnd - 5 * 1024 * 1024);
    std::string why;
    EXPECT_TRUE(sameDecodedLibrary(d, PresetLibraryCodec::decode(file), file, &why)) << why;
}

// A few presets so large that the splitter is far ahead of the readers before it has
// found a chunk's worth: it must not take a chunk it has yet to find, and wait on itself.
TEST(PresetLibraryDecodeLarge, AFewPresetsLargerThanTheSplittersLeadAreAllRead) {
    // Three presets with a note of 7 MiB each (7 << 20 bytes) make about 21 MiB in very few
    // pieces. If the decode waited on itself, this test would hang rather than report a failed
    // check.
    std::string presets;
    for (int i = 0; i < 3; ++i)
        presets += (i ? "," : "") + std::string(R"({"name":"Big)") + std::to_string(i) +
                   R"(","uuid":"u)" + std::to_string(i) + R"(","amp":{"note":")" +
                   std::string(7 << 20, 'x') + "\"}}";
    const QByteArray file = bytes(library(presets));
    const DecodedLibrary d = PresetLibraryCodec::decode(file);
    ASSERT_TRUE(d.readable);
    EXPECT_EQ(d.categories.size(), 1u);
    EXPECT_EQ(PresetLibraryCodec::encode(d.categories), file);
}

// Enough presets (about 200 kB) for every worker to take several chunks while the file is
// still being cut, with uuid repairs spread over them: repairs follow file order.
TEST(PresetLibraryDecodeLarge, ManyPresetsMatchTheWholeTreeInFileOrder) {
    std::string file = R"({"Version":2,"Categories":[)";
    // Counts presets across all categories, 50 times 60 or 3000 in the end, so names and uuids
    // follow file order and not the place within a category.
    int n = 0;
    for (int c = 0; c < 50; ++c) {
        file +=
            (c ? "," : "") + std::string(R"({"name":"C)") + std::to_string(c) + R"(","presets":[)";
        for (int i = 0; i < 60; ++i, ++n) {
            if (i) file += ',';
            file += R"({"name":"P)" + std::to_string(n) + '"';
            // Presets 13, 110, 207 and so on get no uuid, and from preset 500 on the numbers start
            // again, so both kinds of repair occur all over the file. Preset 13 has none, for
            // example, which leaves u13 to be seen first at preset 513.
            if (n % 97 != 13) file += R"(,"uuid":"u)" + std::to_string(n % 500) + '"';
            file += R"(,"amp":{"gain":)" + std::to_string(n) + ".25}}";
        }
        file += "]}";
    }
    file += "]}";
    const QByteArray bytesOfFile = bytes(file);
    const std::optional<DecodedLibrary> bySpans = PresetLibraryCodec::decodeBySpans(bytesOfFile);
    ASSERT_TRUE(bySpans.has_value());
    // Makes sure that the file really led to repairs, without which the comparison would say
    // nothing about their order.
    EXPECT_TRUE(bySpans->repairedUuids);
    std::string why;
    EXPECT_TRUE(sameDecodedLibrary(*bySpans, PresetLibraryCodec::decodeWholeTree(bytesOfFile),
                                   bytesOfFile, &why))
        << why;
    // The first of each repeated uuid keeps it.
    EXPECT_EQ(bySpans->categories[0]->presets()[7]->uuid(), QStringLiteral("u7"));
    // Category 8 begins at preset 480, so index 27 is preset 507, whose written uuid is u7 again
    // (507 % 500) and has to be replaced.
    EXPECT_NE(bySpans->categories[8]->presets()[27]->uuid(), QStringLiteral("u7"));  // preset 507
}

// Runs the fuzz target's own body over each stored input, so inputs kept from fuzzing are checked
// in an ordinary test run as well.
TEST(FuzzCorpus, PresetLibrary) {
    const QDir dir(QStringLiteral(TONEWELL_SOURCE_DIR "/fuzz/corpus/PresetLibraryFuzz"));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    // QDir gives an empty list for a folder that does not exist, and the loop would then pass
    // without having tested anything.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray data = f.readAll();
        // A failed input is reported by its file name and the loop goes on to the next, whereas a
        // file that cannot be opened ends the test.
        EXPECT_TRUE(fuzzPresetLibrary(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                      static_cast<std::size_t>(data.size())))
            << name.toStdString();
    }
}

}  // namespace
