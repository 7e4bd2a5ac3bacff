/*
 * Runs PresetsStorage against a real library file and compares three views of the result: the
 * library in memory, the bytes on disk, and what callers, signals and user notices are told. A
 * test usually loads a library through the fixture, changes it through the storage, and then reads
 * the file back or reloads it. Writes finish in the background, so a check of the file has to come
 * after FileRewriter::waitAllIdle or fileAfterWrites. The folder, the notices and the debug
 * console outlive a single load, so tests that count entries in them clear them first, above all
 * between the rows of a table.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QRegularExpression>
#include <QSignalSpy>
#include <cmath>

#include "platform/PresetLibraryCodec.h"
#include "platform/UserNotices.h"
#include "support/PresetLibraryFixture.h"
#include "support/VirtualScheduler.h"
#include "utilities/DebugPrint.h"
#include "utilities/NameLength.h"

namespace {

using Layout = std::vector<std::vector<QString>>;

// The tests below lean on the shape of this sample: categories sit at index 0, 1 and 2, B is the
// empty one, and a preset's uuid is "u-" and its name, as in "u-Clean". None of those uuids has
// the version 4 form, so a generated one can be told from a loaded one.
class PresetsStorageTest : public PresetLibraryFixture {
protected:
    // Categories A (Clean, Crunch), B (empty), C (Lead), each preset with a fixed uuid.
    PresetsStorage& loadSample() {
        return loadNamed({{"A", {"Clean", "Crunch"}}, {"B", {}}, {"C", {"Lead"}}});
    }
};

// Accepts just the lower-case form with a 4 opening the third group and 8, 9, a or b opening the
// fourth. Fixed test values such as "kept-uuid" or "u-Clean" fail it, so a match shows that a
// fresh uuid was made.
bool isUuidV4(const QString& s) {
    static const QRegularExpression re(
        "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    return re.match(s).hasMatch();
}

// Gives the keys in the order the object iterates them. Json keeps insertion order here, so
// comparing this list checks where a key stands as well as whether it exists.
std::vector<std::string> keysOf(const Json& obj) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : obj.items()) keys.push_back(k);
    return keys;
}

}  // namespace

// A missing file is a normal first start: the library counts as loaded, and merely starting must
// not create a file.
TEST_F(PresetsStorageTest, MissingFileGivesAnEmptyLoadedLibraryAndWritesNothing) {
    PresetsStorage& s = load();
    EXPECT_TRUE(s.isLoaded());
    EXPECT_TRUE(s.categories().empty());
    // Without this wait, a write queued by mistake could land after the check below and go
    // unnoticed.
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_FALSE(QFile::exists(libraryPath()));
}

// Covers damage to the file as a whole, where no list of categories can be reached. Damage to a
// single entry is handled differently: the rest of the library is then still loaded.
TEST_F(PresetsStorageTest, DamagedFilesAreKeptAsideAndGiveAnEmptyLibrary) {
    // The rows range from bytes that are no JSON to sound JSON of the wrong shape. The nested row
    // has 300 arrays inside the outer object, well over the 256 levels in its name, although its
    // brackets all match.
    struct Row {
        const char* name;
        QByteArray content;
    } rows[] = {
        {"invalid JSON", R"({"Version":2,"Categories":[)"},
        {"invalid UTF-8",
         "{\"Version\":2,\"Categories\":[{\"name\":\"\xc3\x28\",\"presets\":[]}]}"},
        {"nested deeper than 256",
         "{\"Version\":2,\"Categories\":" + QByteArray(300, '[') + QByteArray(300, ']') + "}"},
        {"a number at the top", "42"},
        {"no Categories list", R"({"Version":2})"},
        {"Categories that is not a list", R"({"Version":2,"Categories":{}})"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Clears the library and the kept copy of the row before. Otherwise the count of files
        // kept aside would be 2 from the second row on.
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(dir.file(f));
        PresetsStorage& s = loadBytes(r.content);
        EXPECT_TRUE(s.isLoaded());
        EXPECT_TRUE(s.categories().empty());
        const QStringList moved = keptAside(dir.path(), "presets.json");
        // Stops the test unless there is exactly one entry, because moved[0] is used right after.
        ASSERT_EQ(moved.size(), 1);
        EXPECT_EQ(readFileBytes(dir.file(moved[0])), r.content);
        // Moved, not copied, and nothing written until the user changes something.
        ASSERT_TRUE(FileRewriter::waitAllIdle());
        EXPECT_FALSE(QFile::exists(libraryPath()));
        // The first change after the damage has to start a new file holding just the new category,
        // while the copy kept aside stays untouched.
        s.savePreset(presetMap(), "New", "Mine");
        const Json file = fileAfterWrites();
        EXPECT_EQ(file["Categories"].size(), 1u);
        EXPECT_EQ(file["Categories"][0]["name"], "Mine");
        EXPECT_EQ(readFileBytes(dir.file(moved[0])), r.content);
    }
}

// Here the file can be read apart from single entries. The load drops those, keeps the original
// file aside, tells the user once, and rewrites the library without them.
TEST_F(PresetsStorageTest, OneBadEntryCostsOnlyItselfAndTheFileIsKeptAsItWas) {
    // In loaded there is one inner list for each surviving category, so {{"y"}} means that the bad
    // category is gone, not that it is there and empty. The text in told is a fragment; the full
    // notice also has to name the file kept aside.
    struct Row {
        const char* name;
        QByteArray content;
        Layout loaded;
        const char* told;
    } rows[] = {
        {"a category that is not an object",
         R"({"Version":2,"Categories":[{"name":"A","presets":[{"name":"x","uuid":"u1"}]},7]})",
         {{"x"}},
         "1 category could not be read and was left out"},
        {"a category without presets",
         R"({"Version":2,"Categories":[{"name":"A"},{"name":"B","presets":[{"name":"y"}]}]})",
         {{"y"}},
         "1 category could not be read"},
        {"a category without a name",
         R"({"Version":2,"Categories":[{"presets":[]},{"name":"B","presets":[{"name":"y"}]}]})",
         {{"y"}},
         "1 category could not be read"},
        {"presets that are not objects",
         R"({"Version":2,"Categories":[{"name":"A","presets":[{"name":"x"},[],7]}]})",
         {{"x"}},
         "2 presets could not be read and were left out"},
        {"a preset without a name",
         R"({"Version":2,"Categories":[{"name":"A","presets":[{"uuid":"u"},{"name":"x"}]}]})",
         {{"x"}},
         "1 preset could not be read"},
        {"a preset and a category",
         R"({"Version":2,"Categories":[{"name":"A","presets":[{"name":7},{"name":"x"}]},[]]})",
         {{"x"}},
         "1 preset and 1 category could not be read and were left out"},
        {"an old-format entry without a category",
         R"([{"name":"x","category":"A"},{"name":"y"},{"name":"z","category":"B"}])",
         {{"x"}, {"z"}},
         "1 preset could not be read"},
        // Valid JSON, but too large for a double: no reader can hold it.
        {"a number out of range in a preset",
         R"({"Version":2,"Categories":[{"name":"A","presets":[{"name":"x"},{"name":"b","big":1e400}]}]})",
         {{"x"}},
         "1 preset could not be read"},
        {"a number out of range deep in a spaced preset",
         "{\"Version\": 2, \"Categories\": [{\"name\": \"A\", \"presets\": [{\"name\": \"b\", "
         "\"amp\": {\"gain\": [1, -2e999]}}, {\"name\": \"x\"}]}]}",
         {{"x"}},
         "1 preset could not be read"},
        {"a number out of range in a category's own keys",
         R"({"Version":2,"Categories":[{"name":"A","n":1e400,"presets":[]},{"name":"B","presets":[{"name":"y"}]}]})",
         {{"y"}},
         "1 category could not be read"},
        {"a number out of range in an old-format entry",
         R"([{"name":"x","category":"A"},{"name":"y","category":"A","v":1e400}])",
         {{"x"}},
         "1 preset could not be read"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(dir.file(f));
        // Drops notices left from earlier loads, so that the count of one below belongs to this
        // row alone.
        UserNotices::instance().take();
        PresetsStorage& s = loadBytes(r.content);
        EXPECT_EQ(layout(s), r.loaded);
        const QStringList kept = keptAside(dir.path(), "presets.json");
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(readFileBytes(dir.file(kept[0])), r.content) << "byte for byte";
        // Lets pending events run before the notices are taken, so a notice that arrives through
        // the event loop is counted as well.
        QCoreApplication::processEvents();
        const std::vector<UserNotices::Notice> told = UserNotices::instance().take();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].text.contains(QLatin1String(r.told))) << told[0].text.toStdString();
        EXPECT_TRUE(told[0].text.contains(kept[0])) << told[0].text.toStdString();
        // Rewritten at once, so the next start reads what this one did, and tells nothing.
        const Json file = fileAfterWrites();
        EXPECT_EQ(file["Version"], 2);
        // Starts again from the rewritten file. The layout must be the same, with still one file
        // kept aside and no new notice; if the bad entry had been written back, each start would
        // keep another copy and tell the user again.
        EXPECT_EQ(layout(reload()), r.loaded);
        EXPECT_EQ(keptAside(dir.path(), "presets.json").size(), 1);
        QCoreApplication::processEvents();
        EXPECT_TRUE(UserNotices::instance().take().empty());
    }
}

// Makes 10 categories of 100 presets and spoils one, preset 42 of category 7. That leaves 999
// presets in total and 99 in category 7. Finding u-7-43, the entry right after the bad one, shows
// that reading goes on properly past it.
TEST_F(PresetsStorageTest, AThousandPresetsWithOneBadLoadTheOther999) {
    for (const bool outOfRange : {false, true}) {
        SCOPED_TRACE(outOfRange ? "a number out of range" : "a preset without a name");
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(dir.file(f));
        Json lib = {{"Version", 2}, {"Categories", Json::array()}};
        for (int c = 0; c < 10; ++c) {
            Json cat = {{"name", "C" + std::to_string(c)}, {"presets", Json::array()}};
            for (int i = 0; i < 100; ++i) {
                Json p = presetMap(i % 4);
                p["name"] = "P" + std::to_string(i);
                p["uuid"] = "u-" + std::to_string(c) + "-" + std::to_string(i);
                cat["presets"].push_back(p);
            }
            lib["Categories"].push_back(cat);
        }
        // A Json number is a double and cannot hold 1e400, so the text "out" marks the place here
        // and is swapped for the number in the dumped bytes further down. In the other round the
        // name is erased instead, and that replacement finds nothing to replace.
        if (outOfRange)
            lib["Categories"][7]["presets"][42]["big"] = "out";
        else
            lib["Categories"][7]["presets"][42].erase("name");
        QByteArray content = json_util::dumpBytes(lib);
        content.replace(R"("big":"out")", R"("big":1e400)");
        PresetsStorage& s = loadBytes(content);
        size_t count = 0;
        for (const auto& c : s.categories()) count += c->presets().size();
        EXPECT_EQ(count, 999u);
        EXPECT_EQ(s.categories()[7]->size(), 99);
        EXPECT_TRUE(s.findPresetByUuid("u-7-43"));
        const QStringList kept = keptAside(dir.path(), "presets.json");
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(readFileBytes(dir.file(kept[0])), content);
    }
}

// Opening a pipe that has no writer normally blocks, so a plain open and read at start-up could
// hang the program. The entry must instead be moved out of the way, with one notice, and the
// library must be able to write a normal file in its place.
TEST_F(PresetsStorageTest, APipeOrADeviceInTheFilesPlaceIsSetAsideWithoutBlocking) {
    for (const NotAFile kind : {NotAFile::pipe, NotAFile::deviceLink}) {
        SCOPED_TRACE(describe(kind));
        // The storage is a single shared instance. It is reset before the pipe or link is planted,
        // so that init below starts from nothing and meets the planted entry.
        PresetsStorage::resetForTests();
        QFile::remove(libraryPath());
        for (const QString& f : setAsideEntries(dir.path(), "presets.json"))
            QFile::remove(dir.file(f));
        ASSERT_TRUE(plant(libraryPath(), kind));
        UserNotices::instance().take();
        // Calls init directly instead of a load helper that takes file content, since what stands
        // at the library's path has to stay the planted entry. The done callback marks the end of
        // loading.
        PresetsStorage& s = PresetsStorage::instance();
        bool done = false;
        s.init([&] { done = true; });
        ASSERT_TRUE(spinUntil([&] { return done; }));
        EXPECT_TRUE(s.categories().empty());
        EXPECT_EQ(setAsideEntries(dir.path(), "presets.json").size(), 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(UserNotices::instance().take().size(), 1u);
        s.savePreset(presetMap(), "New", "Mine");
        EXPECT_EQ(fileAfterWrites()["Categories"][0]["name"], "Mine");
    }
}

// The old format is one flat list in which each preset names its own category. One and Three name
// A and Two names B, so A comes first with One and Three, and B follows with Two.
TEST_F(PresetsStorageTest, OldFormatBecomesCategoriesInOrderOfFirstAppearanceAndIsRewrittenAtOnce) {
    // Emptied first, so the message looked for below must come from this load.
    DebugConsole::instance().clear();
    Json first = {{"name", "One"}, {"category", "A"}, {"channel", 1}};
    Json second = {
        {"name", "Two"}, {"category", "B"}, {"product_id", "mighty_lite"}, {"uuid", "kept-uuid"}};
    Json third = {{"name", "Three"}, {"category", "A"}};
    PresetsStorage& s = load(Json::array({first, second, third}));

    EXPECT_TRUE(DebugConsole::instance().text().contains("Old preset format"));
    EXPECT_EQ(layout(s), (Layout{{"One", "Three"}, {"Two"}}));
    const Json file = fileAfterWrites();
    EXPECT_EQ(file["Version"], 2);
    ASSERT_EQ(file["Categories"].size(), 2u);
    // The category key moves out of the presets and becomes the grouping, so no preset may still
    // carry it. Categories get no uuid in this conversion, unlike those of a Version 1 file.
    for (const Json& c : file["Categories"]) {
        EXPECT_EQ(keysOf(c), (std::vector<std::string>{"name", "presets"}))
            << "old categories get no uuid";
        for (const Json& p : c["presets"]) {
            EXPECT_FALSE(p.contains("category"));
            EXPECT_TRUE(p.contains("uuid"));
        }
    }
    const Json& one = file["Categories"][0]["presets"][0];
    // First came with name, category and channel. Category is removed, the others keep their
    // places, and the two missing keys are appended, product_id before uuid. Second brought both
    // of its own, and they have to survive.
    EXPECT_EQ(keysOf(one), (std::vector<std::string>{"name", "channel", "product_id", "uuid"}));
    EXPECT_EQ(one["product_id"], "mighty_plug_air");
    EXPECT_TRUE(isUuidV4(QString::fromStdString(one["uuid"].get<std::string>())));
    const Json& two = file["Categories"][1]["presets"][0];
    EXPECT_EQ(two["product_id"], "mighty_lite");
    EXPECT_EQ(two["uuid"], "kept-uuid");
}

// Category A has no uuid and B has one, so the upgrade must add the first and leave the second
// alone.
TEST_F(PresetsStorageTest, VersionOneGetsCategoryUuidsAndIsRewrittenAsVersionTwo) {
    Json lib = {{"Version", 1},
                {"Categories",
                 {{{"name", "A"}, {"presets", {{{"name", "x"}, {"uuid", "u1"}}}}},
                  {{"name", "B"}, {"uuid", "already"}, {"presets", Json::array()}}}}};
    PresetsStorage& s = load(lib);
    const Json file = fileAfterWrites();
    EXPECT_EQ(file["Version"], 2);
    const Json& a = file["Categories"][0];
    EXPECT_EQ(keysOf(a), (std::vector<std::string>{"name", "presets", "uuid"}))
        << "the uuid is appended last";
    EXPECT_TRUE(isUuidV4(QString::fromStdString(a["uuid"].get<std::string>())));
    EXPECT_EQ(file["Categories"][1]["uuid"], "already");
    // The uuid in memory must be the one that was written. Otherwise a reference to the category
    // taken in this run would no longer match after the next start.
    EXPECT_EQ(s.categories()[0]->uuid().toStdString(), a["uuid"].get<std::string>());
}

// A file with a higher version number is read without being touched, so merely starting leaves its
// bytes as they were. The first change then writes it as Version 2. The unknown key colour is
// kept, and A gets no uuid, because that step belongs to Version 1.
TEST_F(PresetsStorageTest, VersionThreeIsReadAsItIsAndWrittenAsVersionTwoAtTheNextChange) {
    Json lib = {
        {"Version", 3},
        {"Categories",
         {{{"name", "A"}, {"presets", {{{"name", "x"}, {"uuid", "u1"}}}}, {"colour", "red"}}}}};
    const QByteArray original = json_util::dumpBytes(lib);
    PresetsStorage& s = loadBytes(original);
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_EQ(readFileBytes(libraryPath()), original);
    // Any change would do here; a save into the existing category also shows that x is kept and y
    // is added, giving two presets.
    s.savePreset(presetMap(), "y", "A");
    const Json file = fileAfterWrites();
    EXPECT_EQ(file["Version"], 2);
    EXPECT_EQ(keysOf(file["Categories"][0]),
              (std::vector<std::string>{"name", "presets", "colour"}));
    EXPECT_EQ(file["Categories"][0]["presets"].size(), 2u);
}

// A library spaced by hand or by another program is written again in the program's own
// form once start-up has settled, so every later start reads it the fast way; it reads
// back the same. A file whose rewrite would change more than its spacing stays as it is.
TEST_F(PresetsStorageTest, AFileDifferentOnlyInItsSpacingIsWrittenAgainCompactOnceSettled) {
    // Replaces real time, so the seconds that the library waits before it packs its texts pass at
    // once in advance().
    VirtualScheduler scheduler;
    Json lib = {{"Version", 2},
                {"Categories",
                 {{{"name", "A"},
                   {"uuid", "cat-A"},
                   {"presets", {presetMap(1), presetMap(2, 70.5)}},
                   {"colour", "red"}},
                  {{"name", "B"}, {"presets", Json::array()}}}}};
    // These names contain a comma, a colon, blanks and escaped quotes. If spacing were added or
    // removed inside a text, the name itself would change and the layout check below would fail.
    lib["Categories"][0]["presets"][0]["name"] = "Clean, bright";
    lib["Categories"][0]["presets"][0]["uuid"] = "u-1";
    lib["Categories"][0]["presets"][1]["name"] = "Lead: \"hot\"";
    lib["Categories"][0]["presets"][1]["uuid"] = "u-2";
    const QByteArray compact = json_util::dumpBytes(lib);
    // ", " and ": " between tokens, as most JSON writers space them.
    auto spaced = [](const QByteArray& in) {
        QByteArray out;
        bool inText = false;
        for (qsizetype i = 0; i < in.size(); ++i) {
            out += in[i];
            if (inText) {
                // Copies the escaped character along with its backslash, so the quote in \" does
                // not count as the end of the text.
                if (in[i] == '\\')
                    out += in[++i];
                else if (in[i] == '"')
                    inText = false;
            } else if (in[i] == '"') {
                inText = true;
            } else if (in[i] == ',' || in[i] == ':') {
                // A comma is followed by a line break and two blanks, a colon by one blank. So
                // "a":1,"b":2 becomes "a": 1, then a new line with "b": 2.
                out += in[i] == ',' ? "\n  " : " ";
            }
        }
        return out;
    };
    // The two variants whose rewrite would change more than spacing: Version 3 would turn into 2,
    // and the other has a key at the top that is not part of the library.
    Json version3 = lib;
    version3["Version"] = 3;
    Json extraKey = lib;
    extraKey["Written by"] = "another program";
    // In the last row 5e1 has the same value as 50.0 but not the same spelling, so that file must
    // stay as well. Its replacement looks for "gain": 50.0 with the blank after the colon and
    // therefore has to work on the text already spaced.
    struct Row {
        const char* name;
        QByteArray file;
        bool rewritten;
    } rows[] = {
        {"spaced", spaced(compact), true},
        {"compact", compact, false},
        {"spaced, Version 3", spaced(json_util::dumpBytes(version3)), false},
        {"spaced, with a key of another program", spaced(json_util::dumpBytes(extraKey)), false},
        {"spaced, a number written otherwise",
         spaced(compact).replace("\"gain\": 50.0", "\"gain\": 5e1"), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PresetsStorage& s = loadBytes(r.file);
        const Layout loaded = layout(s);
        ASSERT_EQ(loaded, (Layout{{"Clean, bright", "Lead: \"hot\""}, {}}));
        // Attached after loading, so it counts just what the delayed rewrite causes: one signal if
        // the file is rewritten, none if it is left alone.
        QSignalSpy changed(&s, &PresetsStorage::changed);
        // Not on the way to the first frame.
        QCoreApplication::processEvents();
        ASSERT_TRUE(FileRewriter::waitAllIdle());
        EXPECT_EQ(readFileBytes(libraryPath()), r.file);
        // Left alone, the library packs its texts a few seconds after loading.
        scheduler.advance(3000);
        bool packed = false;
        // Waits for the packing to finish before waiting for the writes. The other way round, a
        // rewrite begun during the packing could be missed, and the file would be compared too
        // early.
        s.packHeldTexts([&] { packed = true; });
        ASSERT_TRUE(spinUntil([&] { return packed; }));
        ASSERT_TRUE(FileRewriter::waitAllIdle());
        if (!r.rewritten) {
            EXPECT_EQ(readFileBytes(libraryPath()), r.file);
            EXPECT_EQ(changed.count(), 0);
            continue;
        }
        // The result must equal the bytes dumped from the original Json, not merely parse to the
        // same values, so key order and the spelling of numbers are checked too.
        EXPECT_EQ(readFileBytes(libraryPath()), compact);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_TRUE(keptAside(dir.path(), "presets.json").isEmpty());
        PresetsStorage& again = reload();
        EXPECT_EQ(layout(again), loaded);
        EXPECT_EQ(again.findPresetByUuid("u-2")->map(), lib["Categories"][0]["presets"][1]);
        // The header keeps the category's own keys in file order, with null standing where the
        // list of presets was. That holds the place of presets between uuid and colour for the
        // next write.
        EXPECT_EQ(json_util::dump(again.categories()[0]->header()),
                  R"({"name":"A","uuid":"cat-A","presets":null,"colour":"red"})");
    }
}

// Spaced or not, a file with an entry that cannot be read is kept as it was before the
// library writes it without that entry.
TEST_F(PresetsStorageTest, ASpacedFileWithABadEntryIsKeptByteForByteBeforeItIsRewritten) {
    // The second preset has a uuid but no name, so it is the bad entry. The blanks, the line
    // breaks and the one after the last brace are part of what the kept copy must reproduce.
    const QByteArray file =
        "{\"Version\": 2, \"Categories\": [{\"name\": \"A\", \"presets\": [\n"
        "  {\"name\": \"x\", \"uuid\": \"u1\"},\n  {\"uuid\": \"u2\"}]}]}\n";
    PresetsStorage& s = loadBytes(file);
    EXPECT_EQ(layout(s), (Layout{{"x"}}));
    const QStringList kept = keptAside(dir.path(), "presets.json");
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readFileBytes(dir.file(kept[0])), file);
    const Json written = fileAfterWrites();
    EXPECT_EQ(written["Categories"][0]["presets"].size(), 1u);
}

// x and y share a uuid and z has none. Loading has to end with three different uuids, since
// lookups by uuid would otherwise reach just one of the two presets that share it.
TEST_F(PresetsStorageTest, PresetsWithoutAUniqueUuidGetAFreshOne) {
    Json lib = {{"Version", 2},
                {"Categories",
                 {{{"name", "A"},
                   {"uuid", "c"},
                   {"presets",
                    {{{"name", "x"}, {"uuid", "same"}},
                     {{"name", "y"}, {"uuid", "same"}},
                     {{"name", "z"}}}}}}}};
    PresetsStorage& s = load(lib);
    const auto& presets = s.categories()[0]->presets();
    EXPECT_EQ(presets[0]->uuid(), "same")
        << "the first holder keeps it, so references to it stay right";
    EXPECT_TRUE(isUuidV4(presets[1]->uuid()));
    EXPECT_TRUE(isUuidV4(presets[2]->uuid()));
    EXPECT_NE(presets[1]->uuid(), presets[2]->uuid());
    // The generated uuid must also reach the file, or z would get another one at each start.
    EXPECT_EQ(fileAfterWrites()["Categories"][0]["presets"][2]["uuid"].get<std::string>(),
              presets[2]->uuid().toStdString());
}

TEST_F(PresetsStorageTest, SavePresetAppendsWithAFreshUuidAndCreatesTheCategoryAtTheEnd) {
    PresetsStorage& s = loadSample();
    // The gain is not a number, a value JSON cannot express. The save must still succeed and store
    // null in its place.
    Json p = presetMap(2, std::nan(""));
    p["uuid"] = "u-Clean";  // a carried uuid is replaced, never duplicated
    const QString uuid = s.savePreset(p, "Fresh", "New category");
    EXPECT_TRUE(isUuidV4(uuid));
    EXPECT_EQ(s.categoryNames(), (QStringList{"A", "B", "C", "New category"}));
    const PresetCategory& created = *s.categories().back();
    // A category made by a save gets a uuid at once, and its header has the key order name, uuid,
    // presets.
    EXPECT_EQ(keysOf(created.header()), (std::vector<std::string>{"name", "uuid", "presets"}));
    EXPECT_TRUE(isUuidV4(created.uuid()));
    EXPECT_EQ(s.findPresetByUuid(uuid)->name(), "Fresh");

    const Json file = fileAfterWrites();
    const Json& stored = file["Categories"][3]["presets"][0];
    EXPECT_EQ(stored["uuid"].get<std::string>(), uuid.toStdString());
    EXPECT_TRUE(stored["amp"]["gain"].is_null()) << "non-finite numbers never reach the file";
    EXPECT_TRUE(stored["amp"]["level"].is_number_float());
    // A real number with no fraction must stay a real when written: 50.0, not 50. Reading 50 back
    // would give an integer, and the type of the value would change between runs.
    EXPECT_EQ(json_util::dump(stored["amp"]["level"]), "50.0");
}

// Saving under a name that exists in the category replaces the content but keeps the identity: the
// uuid, the place in the list and the preset object. References by uuid and pointers held
// elsewhere go on working.
TEST_F(PresetsStorageTest, SavePresetOverAnExistingNameOverwritesInPlace) {
    PresetsStorage& s = loadSample();
    const auto before = s.findPreset("Clean", "A");
    // Deliberately a reference, not a copy. The save has to put the new content into this same
    // Json object; if it replaced the object, the reference would dangle.
    const Json& heldMap = before->map();
    Json p = {{"volume", 3.0}, {"uuid", "ignored"}, {"channel", 5}, {"amp", {{"fx_type", 9}}}};
    EXPECT_EQ(s.savePreset(p, "Clean", "A"), "u-Clean");
    const auto after = s.findPreset("Clean", "A");
    EXPECT_EQ(after.get(), before.get()) << "same object";
    EXPECT_EQ(s.categories()[0]->indexOf("Clean"), 0) << "same place";
    // The content is replaced, not merged, so keys of the old map that the new one lacks are gone.
    // The incoming uuid is dropped from its place, and name and the kept uuid are appended at the
    // end.
    EXPECT_EQ(keysOf(after->map()),
              (std::vector<std::string>{"volume", "channel", "amp", "name", "uuid"}));
    EXPECT_EQ(heldMap["channel"], 5) << "holders of the map see the new content";
    EXPECT_EQ(after->channel(), 5);
}

// The argument is the very map that is about to be overwritten. A save that cleared the target
// before reading its source would lose the preset, so the content is compared with a copy taken
// beforehand.
TEST_F(PresetsStorageTest, SavingTheStoredMapItselfKeepsIt) {
    PresetsStorage& s = loadSample();
    const auto stored = s.findPreset("Crunch", "A");
    const Json before = stored->map();
    EXPECT_EQ(s.savePreset(stored->map(), "Crunch", "A"), "u-Crunch");
    EXPECT_EQ(stored->map(), before);
    EXPECT_EQ(fileAfterWrites()["Categories"][0]["presets"][1], before);
}

TEST_F(PresetsStorageTest, ManyRapidChangesEndWithTheLatestLibrary) {
    PresetsStorage& s = loadSample();
    QSignalSpy changed(&s, &PresetsStorage::changed);
    // The 300 saves use 37 names, P0 to P36, so the first 37 add presets and the later ones
    // overwrite them. At i = 0, 50, 100, 150, 200 and 250 the first category also moves to the
    // end, so order and content change while writes may be running.
    for (int i = 0; i < 300; ++i) {
        s.savePreset(presetMap(i % 4, i), QStringLiteral("P%1").arg(i % 37), "Burst");
        if (i % 50 == 0) s.reorderCategories(0, static_cast<int>(s.categories().size()) - 1);
    }
    const Json file = fileAfterWrites();
    // Checks the file against memory after the last write. A write that finished late with an
    // older state would show up as a difference here.
    EXPECT_EQ(file, *json_util::parse(PresetLibraryCodec::encode(s.categories())));
    EXPECT_GE(changed.count(), 1);
    EXPECT_LT(changed.count(), 300) << "rapid changes coalesce into few writes";
}

// A failed lookup gives a null pointer or false, also for an empty uuid or no category at all. A
// map is matched by its uuid alone: one that has just the name "Lead" finds no category, although
// a preset of that name exists.
TEST_F(PresetsStorageTest, Lookups) {
    PresetsStorage& s = loadSample();
    EXPECT_TRUE(s.presetExists("Lead", "C"));
    EXPECT_FALSE(s.presetExists("Lead", "A"));
    EXPECT_FALSE(s.presetExists("Lead", "Missing"));
    EXPECT_EQ(s.findPreset("Crunch", "A")->uuid(), "u-Crunch");
    EXPECT_EQ(s.findPresetInCategory("Lead", nullptr), nullptr);
    EXPECT_EQ(s.findPresetByUuid("u-Lead")->name(), "Lead");
    EXPECT_EQ(s.findPresetByUuid(""), nullptr);
    EXPECT_EQ(s.findCategoryOfPreset(Json{{"uuid", "u-Lead"}})->name(), "C");
    EXPECT_EQ(s.findCategoryOfPreset(Json{{"name", "Lead"}}), nullptr);
    EXPECT_EQ(s.findCategoryOfPreset(*s.findPreset("Clean", "A"))->name(), "A");
}

TEST_F(PresetsStorageTest, FindAdjacentPreset) {
    // Categories: E0 (empty), A (a1, a2), E1 (empty), B (b1), E2 (empty).
    Json lib = {{"Version", 2}, {"Categories", Json::array()}};
    // Uses the name as the uuid too, so the table below can refer to a preset by one short text
    // both as start and as result.
    auto add = [&](const char* cat, std::vector<const char*> names) {
        Json c = {{"name", cat}, {"uuid", cat}, {"presets", Json::array()}};
        for (const char* n : names) c["presets"].push_back({{"name", n}, {"uuid", n}});
        lib["Categories"].push_back(c);
    };
    add("E0", {});
    add("A", {"a1", "a2"});
    add("E1", {});
    add("B", {"b1"});
    add("E2", {});
    PresetsStorage& s = load(lib);

    using D = PresetChangeDirection;
    // An empty from means that no preset is current. With across false the search stays in one
    // category, so from nothing it looks in E0 alone and finds none. With across true it passes
    // over empty categories and wraps: after b1 come E2 and E0, both empty, and then a1. Going
    // back from a1 passes E0 and E2 and reaches b1.
    struct Row {
        const char* name;
        const char* from;
        bool across;
        D direction;
        const char* expected;  // nullptr: none
    } rows[] = {
        {"next from nothing, first category empty", "", false, D::next, nullptr},
        {"next from nothing, across", "", true, D::next, "a1"},
        {"previous from nothing, across", "", true, D::previous, "b1"},
        {"unknown uuid starts from nothing", "zzz", true, D::next, "a1"},
        {"next inside a category", "a1", false, D::next, "a2"},
        {"next wraps inside the category", "a2", false, D::next, "a1"},
        {"previous wraps inside the category", "a1", false, D::previous, "a2"},
        {"next across skips empty categories", "a2", true, D::next, "b1"},
        {"next across wraps over the end", "b1", true, D::next, "a1"},
        {"previous across from the first preset", "a1", true, D::previous, "b1"},
        {"single preset wraps to itself", "b1", false, D::next, "b1"},
    };
    for (const Row& r : rows) {
        const auto got = s.findAdjacentPreset(r.from, r.across, r.direction);
        if (r.expected)
            EXPECT_TRUE(got && got->uuid() == r.expected) << r.name;
        else
            EXPECT_EQ(got, nullptr) << r.name;
    }
}

// With no preset anywhere, a search that wraps and skips empty categories has nowhere to stop. It
// must end after one round with no result. The second library does not even have a category to
// start in.
TEST_F(PresetsStorageTest, FindAdjacentPresetInALibraryWithoutPresets) {
    PresetsStorage& s =
        load(Json{{"Version", 2}, {"Categories", {{{"name", "E"}, {"presets", Json::array()}}}}});
    EXPECT_EQ(s.findAdjacentPreset("", true, PresetChangeDirection::next), nullptr);
    EXPECT_EQ(s.findAdjacentPreset("", true, PresetChangeDirection::previous), nullptr);
    PresetsStorage& empty = load(Json{{"Version", 2}, {"Categories", Json::array()}});
    EXPECT_EQ(empty.findAdjacentPreset("", false, PresetChangeDirection::next), nullptr);
}

TEST_F(PresetsStorageTest, FailingOperationsReportTheirTextAndChangeNothing) {
    PresetsStorage& s = loadSample();
    // Taken as encoded bytes, so that a change in order, a key or a value made by any of the
    // refused operations shows in the comparison at the end.
    const QByteArray before = PresetLibraryCodec::encode(s.categories());
    Json detached = presetMap();
    detached["uuid"] = "not-in-library";
    // A valid preset whose uuid the library does not hold. Operations that take a preset must look
    // it up in the library and not simply change the object they were given.
    const auto ghost = StoredPreset::fromMap(detached);
    struct Row {
        const char* name;
        std::function<void(StatusCallback)> op;
        const char* error;
    } rows[] = {
        {"rename missing category", [&](StatusCallback cb) { s.renameCategory("Nope", "X", cb); },
         "Category not found"},
        // Two categories of one name: a later duplicate in it would find the other one.
        {"rename to another category's name",
         [&](StatusCallback cb) { s.renameCategory("A", "C", cb); }, "Name already taken!"},
        {"delete missing category",
         [&](StatusCallback cb) {
             // Deleting a category reports a list of uuids and not a plain status. Just its error
             // is passed on, so that this operation fits the same table as the others.
             s.deleteCategory("Nope", [cb](const Result<QStringList>& r) { cb(Status{r.error}); });
         },
         "Category not found"},
        {"move from missing category",
         [&](StatusCallback cb) { s.changePresetCategory("Nope", "Clean", "C", cb); },
         "Preset not found"},
        {"move into missing category",
         [&](StatusCallback cb) { s.changePresetCategory("A", "Clean", "Nope", cb); },
         "Preset not found"},
        {"move missing preset",
         [&](StatusCallback cb) { s.changePresetCategory("A", "Lead", "C", cb); },
         "Preset not found"},
        {"duplicate missing preset", [&](StatusCallback cb) { s.duplicatePreset("A", "Lead", cb); },
         "Can't clone preset"},
        {"duplicate in missing category",
         [&](StatusCallback cb) { s.duplicatePreset("Nope", "Clean", cb); }, "Can't clone preset"},
        {"delete preset no category holds", [&](StatusCallback cb) { s.deletePreset(*ghost, cb); },
         "Preset not found"},
        {"rename preset no category holds",
         [&](StatusCallback cb) { s.renamePreset(*ghost, "X", cb); }, "Preset not found"},
        {"channel of preset no category holds",
         [&](StatusCallback cb) { s.changeChannel(*ghost, 2, cb); }, "Preset not found"},
    };
    // The operations run one after another on the same library, and the spy covers the whole
    // series. A refused operation may neither write nor signal a change.
    QSignalSpy changed(&s, &PresetsStorage::changed);
    for (const Row& r : rows) EXPECT_EQ(await(r.op).error, r.error) << r.name;
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_EQ(PresetLibraryCodec::encode(s.categories()), before);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(PresetsStorageTest, RenameMoveChannelAndDeleteKeepKeyOrderAndWrite) {
    PresetsStorage& s = loadSample();
    const auto clean = s.findPreset("Clean", "A");
    EXPECT_TRUE(await([&](StatusCallback cb) { s.changeChannel(*clean, 3, cb); }).ok());
    EXPECT_TRUE(await([&](StatusCallback cb) { s.renamePreset(*clean, "Sparkle", cb); }).ok());
    // Built from a map that has channel 3 from the start, with name and uuid added after it. The
    // dumped texts match only if changing the channel and renaming left the keys in their places.
    Json expected = presetMap(3);
    expected["name"] = "Sparkle";
    expected["uuid"] = "u-Clean";
    EXPECT_EQ(json_util::dump(clean->map()), json_util::dump(expected))
        << "values set in place, key order kept";

    EXPECT_TRUE(
        await([&](StatusCallback cb) { s.changePresetCategory("A", "Sparkle", "A", cb); }).ok());
    EXPECT_EQ(layout(s), (Layout{{"Crunch", "Sparkle"}, {}, {"Lead"}}))
        << "same category: moved to its end";
    EXPECT_TRUE(
        await([&](StatusCallback cb) { s.changePresetCategory("A", "Crunch", "B", cb); }).ok());
    EXPECT_EQ(layout(s), (Layout{{"Sparkle"}, {"Crunch"}, {"Lead"}}));

    // Holds a shared pointer over the deletion, so the preset object must live on for its holder
    // after the category has let go of it.
    const auto held = s.findPreset("Lead", "C");
    EXPECT_TRUE(await([&](StatusCallback cb) { s.deletePreset(*held, cb); }).ok());
    EXPECT_EQ(layout(s), (Layout{{"Sparkle"}, {"Crunch"}, {}}));
    EXPECT_EQ(held->name(), "Lead") << "a holder keeps a valid preset after the library dropped it";

    EXPECT_TRUE(await([&](StatusCallback cb) { s.renameCategory("B", "Bee", cb); }).ok());
    EXPECT_TRUE(await([&](StatusCallback cb) { s.renameCategory("C", "C", cb); }).ok())
        << "its own name is no clash";
    EXPECT_EQ(s.categoryNames(), (QStringList{"A", "Bee", "C"}));
    // Compares the file with the library in memory, which covers the whole series of changes
    // together.
    EXPECT_EQ(fileAfterWrites(), *json_util::parse(PresetLibraryCodec::encode(s.categories())));
}

// Starts the second deletion before the first has reported back. Each callback must still get the
// uuids of its own category. B is empty, so it succeeds with an empty list, which is not the same
// as a failure.
TEST_F(PresetsStorageTest, DeleteCategoryCompletesWithItsPresetUuidsInOrder) {
    PresetsStorage& s = loadSample();
    std::optional<Result<QStringList>> a, b;
    s.deleteCategory("A", [&](const Result<QStringList>& r) { a = r; });
    s.deleteCategory("B", [&](const Result<QStringList>& r) { b = r; });
    ASSERT_TRUE(spinUntil([&] { return a && b; }));
    EXPECT_EQ(a->value, (QStringList{"u-Clean", "u-Crunch"}));
    ASSERT_TRUE(b->ok());
    EXPECT_TRUE(b->value->isEmpty());
    EXPECT_EQ(s.categoryNames(), QStringList{"C"});
    EXPECT_EQ(fileAfterWrites()["Categories"].size(), 1u);
}

TEST_F(PresetsStorageTest, ReorderWithBadIndicesOrANameClashChangesNothing) {
    PresetsStorage& s = loadSample();
    // Puts a second Clean into the library. Moving the Clean of A into C would then give C two
    // presets of one name, which is the clash in the last refused row.
    s.savePreset(presetMap(), "Clean", "C");  // C: Lead, Clean
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    const Layout start = layout(s);
    // The arguments of reorderPresets are the preset's index, its category, the target index and
    // the target category. A target index counts after the preset is taken out: A holds two
    // presets, so within A the highest target is 1 and 2 is refused. B is empty, so 0 is the one
    // index it accepts.
    struct Row {
        const char* name;
        std::function<bool()> op;
    } refused[] = {
        {"category index past the end", [&] { return s.reorderCategories(3, 0); }},
        {"negative category index", [&] { return s.reorderCategories(-1, 0); }},
        {"category target past the end", [&] { return s.reorderCategories(0, 3); }},
        {"preset from a missing category", [&] { return s.reorderPresets(0, 7, 0, 0); }},
        {"preset into a missing category", [&] { return s.reorderPresets(0, 0, 0, -1); }},
        {"preset index past the end", [&] { return s.reorderPresets(2, 0, 0, 1); }},
        {"target index past the end", [&] { return s.reorderPresets(0, 0, 2, 1); }},
        {"same category, target past the end", [&] { return s.reorderPresets(0, 0, 2, 0); }},
        {"name clash in another category", [&] { return s.reorderPresets(0, 0, 0, 2); }},
    };
    QSignalSpy changed(&s, &PresetsStorage::changed);
    for (const Row& r : refused) EXPECT_FALSE(r.op()) << r.name;
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_EQ(layout(s), start);
    EXPECT_EQ(changed.count(), 0);

    EXPECT_TRUE(s.reorderPresets(0, 0, 1, 0));  // Clean after Crunch
    EXPECT_EQ(layout(s), (Layout{{"Crunch", "Clean"}, {}, {"Lead", "Clean"}}));
    EXPECT_TRUE(s.reorderPresets(0, 0, 0, 1));  // Crunch into empty B
    EXPECT_TRUE(s.reorderPresets(0, 2, 1, 2));  // Lead to the end of C, index after removal
    EXPECT_EQ(layout(s), (Layout{{"Clean"}, {"Crunch"}, {"Clean", "Lead"}}));
    // From A, B, C, taking out index 0 leaves B, C, and inserting at 2 gives B, C, A.
    EXPECT_TRUE(s.reorderCategories(0, 2));
    EXPECT_EQ(s.categoryNames(), (QStringList{"B", "C", "A"}));
    const Json file = fileAfterWrites();
    EXPECT_EQ(file["Categories"][2]["name"], "A");
}

TEST_F(PresetsStorageTest, DuplicateInsertsACopyUnderTheFirstFreeNameRightAfterTheOriginal) {
    PresetsStorage& s = loadSample();
    // Takes the first candidate name, so the copy must become Clean (2). This preset stands at the
    // end of A, which shows that the copy goes next to its original and not next to the highest
    // number.
    s.savePreset(presetMap(), "Clean (1)", "A");  // A: Clean, Crunch, Clean (1)
    EXPECT_TRUE(await([&](StatusCallback cb) { s.duplicatePreset("A", "Clean", cb); }).ok());
    EXPECT_EQ(layout(s)[0], (std::vector<QString>{"Clean", "Clean (2)", "Crunch", "Clean (1)"}));
    const auto original = s.findPreset("Clean", "A");
    const auto copy = s.findPreset("Clean (2)", "A");
    EXPECT_TRUE(isUuidV4(copy->uuid()));
    EXPECT_NE(copy->uuid(), original->uuid());
    EXPECT_EQ(keysOf(copy->map()), keysOf(original->map()));
    Json a = copy->map(), b = original->map();
    // Name and uuid are the two values that must differ, so they are removed from both copies
    // before the rest is compared.
    a.erase("name"), a.erase("uuid"), b.erase("name"), b.erase("uuid");
    EXPECT_EQ(a, b);
}

TEST_F(PresetsStorageTest, FreeNames) {
    PresetsStorage& s = loadSample();
    // Sets up the taken names. With Clean (4) and Clean (5) both in A, raising the 4 by one is not
    // enough, and the search has to go on to 6.
    s.savePreset(presetMap(), "Mix(9)", "A");
    s.savePreset(presetMap(), "Clean (4)", "A");
    s.savePreset(presetMap(), "Clean (5)", "A");
    // The result is a new name even if the given one is free, as for Clean in a missing category.
    // A number at the end in brackets is raised, with the blank before it kept or left out as
    // found. 9223372036854775807 is the largest signed 64-bit value, so raising it would overflow;
    // that number then counts as part of the name, and " (1)" is added.
    struct Row {
        const char* name;
        QString in;
        QString category;
        std::optional<QString> expected;
    } rows[] = {
        {"plain name", "Lead", "C", "Lead (1)"},
        {"number raised", "Clean (4)", "A", "Clean (6)"},
        {"no blank before the bracket", "Mix(9)", "A", "Mix(10)"},
        {"missing category", "Clean", "Nope", "Clean (1)"},
        {"number too big for 64 bits", "X (99999999999999999999)", "A",
         "X (99999999999999999999) (1)"},
        {"largest 64-bit number is not raised", "X (9223372036854775807)", "A",
         "X (9223372036854775807) (1)"},
        {"just below the largest is raised", "X (9223372036854775806)", "A",
         "X (9223372036854775807)"},
    };
    for (const Row& r : rows) EXPECT_EQ(s.findFreeName(r.in, r.category), r.expected) << r.name;
}

TEST_F(PresetsStorageTest, DuplicateFailsWhenEveryCandidateNameIsTaken) {
    PresetsStorage& s = loadSample();
    // Fills the names Lead (1) to Lead (999), the whole range the search tries. It then gives up
    // with no name instead of going on to 1000, and the duplicate fails with its usual error.
    for (int i = 1; i <= 999; ++i)
        s.savePreset(presetMap(), QStringLiteral("Lead (%1)").arg(i), "C");
    EXPECT_EQ(s.findFreeName("Lead", "C"), std::nullopt);
    EXPECT_EQ(await([&](StatusCallback cb) { s.duplicatePreset("C", "Lead", cb); }).error,
              "Can't clone preset");
}

TEST_F(PresetsStorageTest, ClearNewFlagWritesOnlyWhenThereIsAMark) {
    PresetsStorage& s = loadSample();
    Json p = presetMap();
    p["new"] = true;
    s.savePreset(p, "Imported", "C");
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    // Attached after the save has been written, so that the signal of that save is not counted.
    // Lead has no mark, and clearing it must cause neither a write nor a signal.
    QSignalSpy changed(&s, &PresetsStorage::changed);
    s.clearNewFlag(*s.findPreset("Lead", "C"));
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_EQ(changed.count(), 0);
    const auto imported = s.findPreset("Imported", "C");
    EXPECT_TRUE(imported->hasNewFlag());
    s.clearNewFlag(*imported);
    EXPECT_FALSE(imported->hasNewFlag());
    // The key is removed from the preset, not set to false. The index 1 is Imported, which was
    // added after Lead in C.
    EXPECT_FALSE(fileAfterWrites()["Categories"][2]["presets"][1].contains("new"));
    EXPECT_EQ(changed.count(), 1);
}

// Works on the map it is given and fills in product_id and uuid if they are missing. The uuid
// u-Clean in the second map is already used by a preset of the library, and it still stays as it
// is.
TEST_F(PresetsStorageTest, FixPresetCompatibilityAddsOnlyWhatIsMissing) {
    PresetsStorage& s = loadSample();
    Json bare = {{"channel", 1}};
    s.fixPresetCompatibility(bare);
    EXPECT_EQ(bare["product_id"], "mighty_plug_air");
    EXPECT_TRUE(isUuidV4(QString::fromStdString(bare["uuid"].get<std::string>())));
    Json full = {{"product_id", "mighty_lite"}, {"uuid", "u-Clean"}};
    s.fixPresetCompatibility(full);
    EXPECT_EQ(full, (Json{{"product_id", "mighty_lite"}, {"uuid", "u-Clean"}}));
}

TEST_F(PresetsStorageTest, AFailedWriteIsReportedToWaitingCallersAndTheChangeStaysInMemory) {
    PresetsStorage& s = loadSample();
    // The path has to be free before a folder can be made there. The check holds both when the
    // file is removed and when there was none.
    ASSERT_TRUE(QFile::remove(libraryPath()) || !QFile::exists(libraryPath()));
    ASSERT_TRUE(QDir().mkpath(libraryPath()));  // a folder in the way makes every write fail
    QSignalSpy changed(&s, &PresetsStorage::changed);
    EXPECT_EQ(await([&](StatusCallback cb) { s.renameCategory("A", "Z", cb); }).error,
              "Error saving file: Is a directory");
    std::optional<Result<QStringList>> deleted;
    s.deleteCategory("B", [&](const Result<QStringList>& r) { deleted = r; });
    ASSERT_TRUE(spinUntil([&] { return deleted.has_value(); }));
    EXPECT_EQ(deleted->error, "Error saving file: Is a directory");
    // Both changes are in memory although neither could be written: A is now Z, and B is gone. The
    // error tells callers that the file lags behind, not that the change was undone.
    EXPECT_EQ(s.categoryNames(), (QStringList{"Z", "C"}));
    EXPECT_GE(changed.count(), 1) << "listeners still hear of the change";
}

// With no folder there is nothing to read or write. Init still completes, but the library does not
// count as loaded, and changes succeed in memory.
TEST_F(PresetsStorageTest, WithoutADataFolderTheLibraryLivesInMemory) {
    PlatformUtils::setAppDataDirectoryForTests(std::nullopt);
    VirtualScheduler clock;
    PresetsStorage& s = PresetsStorage::instance();
    bool initDone = false;
    s.init([&] { initDone = true; });
    ASSERT_TRUE(spinUntil([&] { return initDone; }));
    EXPECT_FALSE(s.isLoaded());
    int waited = 0;
    s.waitLoading([&] { ++waited; });
    // A caller waiting for the load is not left hanging: it is called after 4000 ms, even though
    // no library was loaded. Stepping to 3999 and then by 1 pins that limit, and the count shows
    // that the callback runs once.
    clock.advance(3999);
    EXPECT_EQ(waited, 0);
    clock.advance(1);
    EXPECT_EQ(waited, 1);

    QSignalSpy changed(&s, &PresetsStorage::changed);
    const QString uuid = s.savePreset(presetMap(), "Mem", "Only");
    EXPECT_EQ(s.findPresetByUuid(uuid)->name(), "Mem");
    EXPECT_TRUE(await([&](StatusCallback cb) { s.renameCategory("Only", "Still", cb); }).ok());
    // One signal for the save and one for the rename, even though no write takes place to trigger
    // them.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(PresetsStorageTest, ReloadGivesBackWhatWasWritten) {
    PresetsStorage& s = loadSample();
    s.savePreset(presetMap(1, 12.25), "Ünïcode ✓", "Ω");
    s.clearNewFlag(*s.findPreset("Clean", "A"));
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    const QByteArray written = readFileBytes(libraryPath());
    PresetsStorage& again = reload();
    // Encoding the reloaded library must give the same bytes as the file, so a load and a write in
    // turn change nothing. The names outside ASCII check that texts survive too, and 12.25 has an
    // exact binary value, so it can be compared directly.
    EXPECT_EQ(PresetLibraryCodec::encode(again.categories()), written);
    ASSERT_TRUE(again.findPreset("Ünïcode ✓", "Ω"));
    EXPECT_EQ(again.findPreset("Ünïcode ✓", "Ω")->map()["amp"]["gain"], 12.25);
}

// A name of megabytes, typed or from a backup file, would be carried into every list row,
// menu and write of the library.
TEST_F(PresetsStorageTest, NamesAreCutToTheirCapAtEveryWayIn) {
    PresetsStorage& s = loadSample();
    // That is 1,048,576 characters.
    const QString huge(1 << 20, QChar(u'n'));
    const QString capped(maxNameLength, QChar(u'n'));

    const QString uuid = s.savePreset(presetMap(), huge, huge);
    EXPECT_EQ(s.findPresetByUuid(uuid)->name(), capped);
    EXPECT_EQ(s.categoryNames().last(), capped);
    // The given name has to be cut before it is looked up. If the lookup used the full text, it
    // would find no match, and a second preset with the same cut name would be added.
    EXPECT_EQ(s.savePreset(presetMap(1), huge, huge), uuid) << "the same name: an overwrite";

    EXPECT_EQ(await([&](StatusCallback cb) { s.renameCategory("A", huge + "x", cb); }).error,
              "Name already taken!")
        << "cut, it is the name of the category made above";
    ASSERT_TRUE(await([&](StatusCallback cb) { s.renameCategory("B", "B" + huge, cb); }).ok());
    // The cut applies to the whole new name, so the leading B takes one place and one n fewer
    // remains.
    EXPECT_EQ(s.categoryNames()[1], "B" + capped.left(maxNameLength - 1));
    const auto lead = s.findPreset("Lead", "C");
    ASSERT_TRUE(await([&](StatusCallback cb) { s.renamePreset(*lead, huge, cb); }).ok());
    EXPECT_EQ(s.findPresetByUuid("u-Lead")->name(), capped);

    // A character of two UTF-16 units is never split.
    const QString emoji =
        QString(maxNameLength - 1, QChar(u'e')) + QString::fromUtf8("\xF0\x9F\x8E\xB8");
    // The name has maxNameLength - 1 letters and an emoji of two units, one unit over the cap.
    // Cutting at exactly the cap would leave half of the emoji, so it is dropped entirely and the
    // stored name is one unit shorter than the cap.
    const QString emojiUuid = s.savePreset(presetMap(), emoji, "C");
    EXPECT_EQ(s.findPresetByUuid(emojiUuid)->name(), QString(maxNameLength - 1, QChar(u'e')));

    // An import takes the name from the file instead of from a call, so it is a separate way in.
    // The category named in the entry does not exist yet and is created by the import.
    Json entry = presetMap();
    entry["name"] = huge.toStdString() + "b";
    entry["category"] = "From backup";
    const QByteArray backup =
        json_util::dumpBytes(Json{{"type", "preset-single"}, {"data", entry}});
    std::optional<Result<PresetImport>> imported;
    s.presetsFromJson(backup, [&](const Result<PresetImport>& r) { imported = r; });
    ASSERT_TRUE(spinUntil([&] { return imported.has_value(); }));
    ASSERT_TRUE(imported->ok());
    EXPECT_TRUE(s.presetExists(capped, "From backup"));
}
