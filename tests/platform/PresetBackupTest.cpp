/*
 * Exports presets as backup text and restores such text into a library, checking what is stored,
 * what is recognised as already there, what is refused and what reaches the library file. A test
 * usually loads a small named library, takes a backup, changes the library or the text, and then
 * restores through the fixture's helpers, which spin the event loop until the asynchronous import
 * completes. Library writes run in the background, so tests wait for FileRewriter to be idle
 * before they replace the library file or load it again. Equality of presets is judged from the
 * entry's side: keys that only the library's copy has do not count.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <QSignalSpy>

#include "platform/PresetLibraryCodec.h"
#include "support/PresetLibraryFixture.h"

namespace {

class PresetBackupTest : public PresetLibraryFixture {
protected:
    // A (Clean, Crunch), Empty (), B (Lead).
    PresetsStorage& loadSample() {
        return loadNamed({{"A", {"Clean", "Crunch"}}, {"Empty", {}}, {"B", {"Lead"}}});
    }

    Result<PresetImport> restore(PresetsStorage& s, const QByteArray& text) {
        std::optional<Result<PresetImport>> result;
        // The import may complete on a later turn of the event loop, so the callback only fills
        // the local optional. A timeout is reported as a test failure and also returned as "no
        // completion", which lets callers read the result without checking for an empty optional.
        s.presetsFromJson(text, [&](const Result<PresetImport>& r) { result = r; });
        // Large restores take a while in a sanitized build.
        EXPECT_TRUE(spinUntil([&] { return result.has_value(); }, 120000));
        return result.value_or(Result<PresetImport>::failure("no completion"));
    }
    // Restores text and checks what became of its entries.
    void expectRestore(PresetsStorage& s, const QByteArray& text, int stored, int alreadyThere,
                       int noFreeName = 0) {
        const Result<PresetImport> r = restore(s, text);
        // The assertion leaves only this helper, not the calling test, which goes on with its next
        // line.
        ASSERT_TRUE(r.value) << r.error.toStdString();
        EXPECT_EQ(r.value->stored, stored);
        EXPECT_EQ(r.value->alreadyThere, alreadyThere);
        EXPECT_EQ(r.value->noFreeName, noFreeName);
    }
    // The number of presets stored.
    Result<int> import(PresetsStorage& s, const QByteArray& text) {
        const Result<PresetImport> r = restore(s, text);
        // A restore that ran but stored nothing is a success with 0; only a refused text becomes a
        // failure carrying the error.
        return r.value ? Result<int>::success(r.value->stored) : Result<int>::failure(r.error);
    }
    Result<int> import(PresetsStorage& s, const Json& doc) {
        return import(s, json_util::dumpBytes(doc));
    }
};

std::vector<std::string> keysOf(const Json& obj) {
    std::vector<std::string> keys;
    // The keys come out in the object's own iteration order, so comparing the vector with an
    // expected list checks the order of the keys as well as their presence.
    for (const auto& [k, v] : obj.items()) keys.push_back(k);
    return keys;
}

Json parsed(const std::optional<QString>& text) {
    // A missing text and one that does not parse both give a null Json, so a failed export shows
    // up as a failed comparison in the test.
    return text ? json_util::parse(text->toStdString()).value_or(Json()) : Json();
}

}  // namespace

TEST_F(PresetBackupTest, SinglePresetTextIsACopyWithItsCategoryLast) {
    PresetsStorage& s = loadSample();
    const Json doc = parsed(s.presetToJson("A", "Crunch"));
    EXPECT_EQ(keysOf(doc), (std::vector<std::string>{"type", "data"}));
    EXPECT_EQ(doc["type"], "preset-single");
    Json expected = s.findPreset("Crunch", "A")->map();
    expected["category"] = "A";
    // Comparing the dumped text makes key order part of the check; the category was added last to
    // the expected map and must come last in the export.
    EXPECT_EQ(json_util::dump(doc["data"]), json_util::dump(expected))
        << "stored key order, category appended";
    EXPECT_FALSE(s.findPreset("Crunch", "A")->map().contains("category"))
        << "the library is not changed";
    // Lead exists, but in B: a preset is looked up by category and name together.
    EXPECT_EQ(s.presetToJson("A", "Lead"), std::nullopt);
    EXPECT_EQ(s.presetToJson("Nope", "Clean"), std::nullopt);
}

TEST_F(PresetBackupTest, MultipleTextInLibraryOrder) {
    PresetsStorage& s = loadSample();
    const Json all = parsed(s.presetsToJson(""));
    EXPECT_EQ(all["type"], "preset-multiple");
    std::vector<std::pair<std::string, std::string>> entries;
    // Each entry carries its own category, so the flat list is enough to rebuild the grouping. The
    // category Empty has no presets and leaves no trace in the backup.
    for (const Json& e : all["data"]) entries.emplace_back(e["category"], e["name"]);
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{
                           {"A", "Clean"}, {"A", "Crunch"}, {"B", "Lead"}}));

    EXPECT_EQ(parsed(s.presetsToJson("B"))["data"].size(), 1u);
    // No text at all is given when there is nothing to export, be it a category without presets,
    // an unknown category or a library that holds no presets.
    EXPECT_EQ(s.presetsToJson("Empty"), std::nullopt);
    EXPECT_EQ(s.presetsToJson("Nope"), std::nullopt);
    PresetsStorage& empty = load();
    EXPECT_EQ(empty.presetsToJson(""), std::nullopt);
}

TEST_F(PresetBackupTest, AStoredCategoryKeyKeepsItsPlace) {
    PresetsStorage& s = loadSample();
    Json p = {{"category", "stale"}, {"channel", 1}};
    s.savePreset(p, "Odd", "B");
    const Json data = parsed(s.presetToJson("B", "Odd"))["data"];
    // The stale category is overwritten where it stood, at the front, instead of being moved to
    // the end. The name and uuid keys were appended when the preset was saved.
    EXPECT_EQ(keysOf(data), (std::vector<std::string>{"category", "channel", "name", "uuid"}));
    EXPECT_EQ(data["category"], "B");
}

TEST_F(PresetBackupTest, ImportingAnUnchangedExportStoresNothing) {
    PresetsStorage& s = loadSample();
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    // The encoded library is compared as a whole, so a changed flag, uuid or order would be
    // noticed even when the stored count is 0.
    const QByteArray before = PresetLibraryCodec::encode(s.categories());
    const Result<int> single = import(s, s.presetToJson("A", "Clean")->toUtf8());
    const Result<int> all = import(s, s.presetsToJson("")->toUtf8());
    EXPECT_EQ(single.value, 0);
    EXPECT_EQ(all.value, 0);
    EXPECT_EQ(PresetLibraryCodec::encode(s.categories()), before);
}

TEST_F(PresetBackupTest, AnEditedPresetIsStoredUnderAFreeNameMarkedNew) {
    PresetsStorage& s = loadSample();
    // The text is taken before the edit, so the backup keeps a gain of 50.0 while the library's
    // Clean goes to 77.0. The two then differ and the restore may not overwrite the edited one.
    const QString text = *s.presetToJson("A", "Clean");
    Json edited = s.findPreset("Clean", "A")->copyMap();
    edited["amp"]["gain"] = 77.0;
    s.savePreset(edited, "Clean", "A");

    EXPECT_EQ(import(s, text.toUtf8()).value, 1);
    const auto copy = s.findPreset("Clean (1)", "A");
    ASSERT_TRUE(copy);
    // The copy gets an identity of its own; keeping the backup's uuid would leave two presets in
    // the library sharing one.
    EXPECT_NE(copy->uuid(), "u-Clean");
    EXPECT_TRUE(copy->hasNewFlag());
    EXPECT_EQ(copy->map()["new"], true);
    EXPECT_FALSE(copy->map().contains("category"));
    // The gain is the backup's 50.0, not the 77.0 of the preset that kept the name.
    EXPECT_EQ(copy->map()["amp"]["gain"], 50.0);
    EXPECT_EQ(s.categories()[0]->presets().back()->name(), "Clean (1)");
    EXPECT_EQ(fileAfterWrites()["Categories"][0]["presets"].size(), 3u);
}

TEST_F(PresetBackupTest, TheNewMarkMakesAPresetDifferent) {
    PresetsStorage& s = loadSample();
    Json marked = presetMap();
    marked["new"] = true;
    s.savePreset(marked, "Fresh", "B");
    const QString text = *s.presetToJson("B", "Fresh");
    s.clearNewFlag(*s.findPreset("Fresh", "B"));
    // The exported entry says "new": true while the library's copy no longer has the mark. A key
    // the entry has and the stored preset lacks makes them different, so a numbered copy is
    // stored.
    EXPECT_EQ(import(s, text.toUtf8()).value, 1);
    EXPECT_TRUE(s.presetExists("Fresh (1)", "B"));
}

TEST_F(PresetBackupTest, EquivalenceRule) {
    // The stored preset is presetMap() named Clean in A.
    struct Row {
        // Each change is applied to a copy of the stored Clean before it is imported. An
        // equivalent entry stores 0 presets, a different one stores 1.
        const char* name;
        std::function<void(Json&)> change;
        bool equivalent;
    } rows[] = {
        {"integer equals real", [](Json& e) { e["amp"]["level"] = 50; }, true},
        {"key order does not matter",
         [](Json& e) {
             // Rebuilds amp with the same four values in a chosen order, gain first, so that
             // nothing but the order of the keys can differ.
             Json amp = Json::object();
             amp["gain"] = e["amp"]["gain"], amp["level"] = e["amp"]["level"];
             amp["enabled"] = e["amp"]["enabled"], amp["fx_type"] = e["amp"]["fx_type"];
             e["amp"] = amp;
         },
         true},
        {"keys only the stored preset has are not looked at", [](Json& e) { e.erase("delay"); },
         true},
        {"inactive effects are not compared",
         [](Json& e) { e["inactiveEffects"] = Json::object(); }, true},
        {"uuid is not compared", [](Json& e) { e["uuid"] = "other"; }, true},
        {"a nested value differs", [](Json& e) { e["delay"]["time"] = 36.0; }, false},
        {"a key the stored preset lacks",
         [](Json& e) {
             // This is the reverse of the erased delay above: here the extra key is in the entry,
             // and that does count as a difference.
             e["reverb"] = {{"fx_type", 1}};
         },
         false},
        {"a text against a number", [](Json& e) { e["channel"] = "0"; }, false},
        {"object against a number", [](Json& e) { e["volume"] = Json::object(); }, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The library is loaded anew for each row, because a copy stored by an earlier row could
        // match a later entry and hide a difference.
        PresetsStorage& s = loadSample();
        Json entry = s.findPreset("Clean", "A")->copyMap();
        // The stored map has no category key, but an entry needs one to say where it belongs.
        entry["category"] = "A";
        r.change(entry);
        const Json doc = {{"type", "preset-single"}, {"data", entry}};
        EXPECT_EQ(import(s, doc).value, r.equivalent ? 0 : 1);
    }
}

TEST_F(PresetBackupTest, MultipleImportCreatesMissingCategoriesAndFillsDefaults) {
    PresetsStorage& s = loadSample();
    Json bare = {{"name", "Old"}, {"category", "Imported"}, {"channel", 2}};
    // Two identical entries under one name count as one preset, while copies under different names
    // are each kept, as a later test shows.
    Json dup = bare;
    const Json doc = {{"type", "preset-multiple"},
                      {"data", {bare, dup, {{"name", "Lead"}, {"category", "B"}}}}};
    // The two stored presets are the first Old and the Lead entry, which becomes "Lead (1)"
    // because B already has a Lead.
    EXPECT_EQ(import(s, doc).value, 2) << "the repeated entry meets the first one and is skipped";
    // A category the library lacks is appended after the existing ones.
    EXPECT_EQ(s.categoryNames(), (QStringList{"A", "Empty", "B", "Imported"}));
    EXPECT_FALSE(s.categories().back()->uuid().isEmpty());
    const auto old = s.findPreset("Old", "Imported");
    // The entry named no product, so this value was filled in by the import, while the channel it
    // did give is kept.
    EXPECT_EQ(old->productId(), "mighty_plug_air");
    EXPECT_EQ(old->channel(), 2);
    EXPECT_TRUE(s.presetExists("Lead (1)", "B"));
}

TEST_F(PresetBackupTest, BadFilesAreRefusedBeforeAnythingIsStored) {
    struct Row {
        const char* name;
        QByteArray text;
        // Text that cannot be parsed, or an object without a type, is "Wrong File"; readable JSON
        // of the wrong shape is "Invalid preset data". For the size row the text around the
        // padding is 19 bytes before and 2 after, hence 21 bytes over the limit. The file far over
        // it is told by its full size, 18.0 MiB, instead.
        const char* error;
    } rows[] = {
        {"not JSON", "hello", "Wrong File"},
        {"invalid UTF-8",
         "{\"type\":\"preset-single\",\"data\":{\"name\":\"\xff\",\"category\":\"A\"}}",
         "Wrong File"},
        // Too large is no wrong file: the user is told the size.
        {"over 16 MiB", "{\"type\":\"x\",\"pad\":\"" + QByteArray(16 * 1024 * 1024, 'a') + "\"}",
         "The selected file is too large to restore: it is 21 bytes over the 16 MiB a restore "
         "reads."},
        {"far over 16 MiB", QByteArray(18 * 1024 * 1024, ' '),
         "The selected file is too large to restore: it is 18.0 MiB, over the 16 MiB a restore "
         "reads."},
        {"object without type", R"({"data":[]})", "Wrong File"},
        {"nested deeper than 256",
         "{\"type\":\"preset-single\",\"data\":" + QByteArray(300, '[') + QByteArray(300, ']') +
             "}",
         "Wrong File"},
        {"top level is a list", "[]", "Invalid preset data"},
        {"single data is a list", R"({"type":"preset-single","data":[]})", "Invalid preset data"},
        {"single entry without category", R"({"type":"preset-single","data":{"name":"x"}})",
         "Invalid preset data"},
        {"multiple data is an object", R"({"type":"preset-multiple","data":{}})",
         "Invalid preset data"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PresetsStorage& s = loadSample();
        // The snapshot is taken for each row, since every row must leave its freshly loaded
        // library exactly as it was.
        const QByteArray before = PresetLibraryCodec::encode(s.categories());
        EXPECT_EQ(import(s, r.text).error, r.error);
        EXPECT_EQ(PresetLibraryCodec::encode(s.categories()), before);
    }
}

// An entry whose nesting, counting the entry object as 1, is the given one.
Json entryNesting(int nesting) {
    Json deep = 0;
    // The loop runs nesting - 1 times because the entry object is itself the first level. For
    // nesting 3 it wraps 0 twice, giving [[0]], and the object around it makes three. Json::array
    // is spelled out so that braces around a single value surely make a list.
    for (int i = 1; i < nesting; ++i) deep = Json::array({std::move(deep)});
    return {{"name", "Deep"}, {"category", "A"}, {"deep", std::move(deep)}};
}

TEST_F(PresetBackupTest, APresetTooDeepForTheLibraryFileIsRefusedAndTheLibraryStillLoads) {
    // In a backup the preset sits two levels down, in the library file five: an entry the
    // backup's own nesting limit lets through can still be too deep for the library.
    struct Row {
        const char* name;
        // In a backup of several presets the outer object and the data list add two levels, so an
        // entry of 254 reaches 256, the deepest text the parser accepts. The same entry sits
        // deeper in the library file and has to be refused there.
        int nesting;
        bool stored;
    } rows[] = {
        {"a real preset", 3, true},
        {"at the library's limit", PresetsStorage::kMaxPresetNesting, true},
        {"one past it", PresetsStorage::kMaxPresetNesting + 1, false},
        {"within the backup's limit, past the library file's", 253, false},
        {"at the backup's limit", 254, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PresetsStorage& s = loadSample();
        const Json single = {{"type", "preset-single"}, {"data", entryNesting(r.nesting)}};
        Json deepInB = entryNesting(r.nesting);
        // The single restore may already have stored Deep in A, where an equal entry would be
        // counted as already there. Placed in B it is stored again, so the second restore gives 2
        // with Fine.
        deepInB["category"] = "B";
        Json fine = presetMap(0, 12.0);
        fine["name"] = "Fine";
        fine["category"] = "A";
        const Json multiple = {{"type", "preset-multiple"},
                               {"data", Json::array({std::move(fine), std::move(deepInB)})}};
        const Result<PresetImport> one = restore(s, json_util::dumpBytes(single));
        const Result<PresetImport> many = restore(s, json_util::dumpBytes(multiple));
        // A refused entry is no error of the restore as a whole: both results carry a value and
        // name the entry in their unreadable list.
        ASSERT_TRUE(one.value && many.value);
        EXPECT_EQ(one.value->stored, r.stored ? 1 : 0);
        EXPECT_EQ(many.value->stored, r.stored ? 2 : 1) << "the rest of the file is restored";
        const QStringList named = r.stored ? QStringList() : QStringList{"Deep"};
        EXPECT_EQ(one.value->unreadable, named);
        EXPECT_EQ(many.value->unreadable, named);
        // The write has to be finished before the library is read back, or reload() could see the
        // file from before the restore.
        ASSERT_TRUE(FileRewriter::waitAllIdle());
        PresetsStorage& again = reload();
        EXPECT_TRUE(again.presetExists("Clean", "A")) << "the library loads at the next start";
        EXPECT_EQ(again.presetExists("Deep", "A"), r.stored);
        EXPECT_EQ(again.presetExists("Deep", "B"), r.stored);
    }
}

TEST_F(PresetBackupTest, SavingAPresetTooDeepForTheLibraryFileStoresNothing) {
    PresetsStorage& s = loadSample();
    Json deep = entryNesting(PresetsStorage::kMaxPresetNesting + 1);
    // savePreset takes the category as an argument, so the key that only a backup entry needs is
    // removed.
    deep.erase("category");
    const Status status =
        await([&](StatusCallback done) { s.savePreset(deep, "Deep", "A", std::move(done)); });
    // Saving directly has the same depth limit as a restore, but here the caller gets an error,
    // since there is no list of unreadable entries to put the preset in.
    EXPECT_EQ(status.error, "Invalid preset data");
    EXPECT_FALSE(s.presetExists("Deep", "A"));
}

TEST_F(PresetBackupTest, AnUnknownTypeStoresNothing) {
    PresetsStorage& s = loadSample();
    // The data is a plain number, which neither known type would accept. With an unknown type it
    // is not examined, and the restore succeeds with 0 stored.
    const Result<int> r = import(s, QByteArray(R"({"type":"preset-everything","data":42})"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value, 0);
}

// The library holds what a restore stored whether or not its file could be written: the
// restore tells what it did, and that it is not on disk yet (the library itself tells why).
TEST_F(PresetBackupTest, AFailedWriteLeavesTheRestoreUnsaved) {
    PresetsStorage& s = loadSample();
    // A write still under way could put the file back after it is removed, so the writer must be
    // idle first. A directory then takes the file's path, which makes the next write fail.
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    QFile::remove(libraryPath());
    ASSERT_TRUE(QDir().mkpath(libraryPath()));
    const Json doc = {{"type", "preset-single"}, {"data", {{"name", "X"}, {"category", "A"}}}};
    const Result<PresetImport> r = restore(s, json_util::dumpBytes(doc));
    ASSERT_TRUE(r.value) << r.error.toStdString();
    EXPECT_EQ(r.value->stored, 1);
    EXPECT_TRUE(r.value->unsaved);
    EXPECT_TRUE(s.presetExists("X", "A")) << "the import stays in memory";
}

TEST_F(PresetBackupTest, RoundTripIntoAnotherLibrary) {
    PresetsStorage& s = loadSample();
    const QString backup = *s.presetsToJson("");
    // The maps are copied out in library order before the other library is loaded, so the
    // comparison below does not lean on s any more.
    std::vector<Json> originals;
    for (const auto& c : s.categories())
        for (const auto& p : c->presets()) originals.push_back(p->copyMap());

    PresetsStorage& other = load();
    EXPECT_EQ(import(other, backup.toUtf8()).value, 3);
    // Empty is not created, as a backup holds presets and no bare categories.
    EXPECT_EQ(other.categoryNames(), (QStringList{"A", "B"}));
    size_t i = 0;
    for (const auto& c : other.categories()) {
        for (const auto& p : c->presets()) {
            // One running index is enough because the import keeps the backup's order, first by
            // category and then by preset.
            Json got = p->copyMap(), want = originals[i++];
            EXPECT_EQ(got["new"], true);
            EXPECT_NE(got["uuid"], want["uuid"]) << "stored under a fresh uuid";
            // The mark and the uuid are the only differences allowed. Without them the dumped
            // texts must agree, down to the order of the keys.
            got.erase("new"), got.erase("uuid"), want.erase("uuid");
            EXPECT_EQ(json_util::dump(got), json_util::dump(want));
        }
    }
    // Importing it again finds every preset there: the mark "new" only the stored
    // copies carry is not looked at.
    EXPECT_EQ(import(other, backup.toUtf8()).value, 0);
}

TEST_F(PresetBackupTest, ABackupRestoredAgainAddsNothing) {
    PresetsStorage& s = loadSample();
    const QByteArray backup = s.presetsToJson("")->toUtf8();
    Json edited = s.findPreset("Clean", "A")->copyMap();
    edited["amp"]["gain"] = 77.0;
    s.savePreset(edited, "Clean", "A");

    // The first restore adds the old Clean as a numbered copy; every later one finds it.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // The backup has three entries. In the first round the edited Clean no longer matches,
        // giving 1 stored and 2 already there; from then on "Clean (1)" matches it and all 3 are
        // found.
        expectRestore(s, backup, round == 0 ? 1 : 0, round == 0 ? 2 : 3);
    }
    EXPECT_EQ(layout(s),
              (std::vector<std::vector<QString>>{{"Clean", "Crunch", "Clean (1)"}, {}, {"Lead"}}));
    // A numbered copy of its own is found too, whatever name it came under.
    const QByteArray copy = s.presetToJson("A", "Clean (1)")->toUtf8();
    EXPECT_EQ(restore(s, copy).value->alreadyThere, 1);
}

// What the library holds is found under any name: a preset renamed since its backup
// was made is not stored again (under its old name) at every restore.
TEST_F(PresetBackupTest, APresetRenamedInTheLibraryIsFoundThere) {
    PresetsStorage& s = loadSample();
    const QByteArray backup = s.presetsToJson("A")->toUtf8();
    s.renamePreset(*s.findPreset("Clean", "A"), "Clean live");
    Json edited = s.findPreset("Crunch", "A")->copyMap();
    edited["amp"]["gain"] = 77.0;
    s.savePreset(edited, "Crunch", "A");
    // The rename comes after the edit and frees the name Crunch, so the backup's version is stored
    // under its plain name and needs no number.
    s.renamePreset(*s.findPreset("Crunch", "A"), "Crunch live");
    // The edited Crunch is another preset: stored once, then found.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The renamed Clean is found by its content, while the old Crunch is stored in round 0,
        // giving 1 and 1. In round 1 both are found.
        expectRestore(s, backup, round == 0 ? 1 : 0, round == 0 ? 1 : 2);
    }
    EXPECT_EQ(layout(s), (std::vector<std::vector<QString>>{
                             {"Clean live", "Crunch live", "Crunch"}, {}, {"Lead"}}));
}

// Many different presets of one name: each takes the next numbered name, and once the
// 999 are taken the rest are counted as having none.
TEST_F(PresetBackupTest, ManyPresetsOfOneNameTakeTheNumberedNamesInTurn) {
    PresetsStorage& s = loadSample();
    Json doc = {{"type", "preset-multiple"}, {"data", Json::array()}};
    for (int i = 0; i < 1100; ++i) {
        Json p = presetMap(0, i);
        p["name"] = "Same name";
        p["category"] = "Many";
        doc["data"].push_back(p);
    }
    // A name taken by the restore's own entries is skipped too.
    doc["data"][3]["name"] = "Same name (7)";
    const Result<PresetImport> r = restore(s, json_util::dumpBytes(doc));
    ASSERT_TRUE(r.value);
    // Of the 1099 entries called "Same name" one keeps the plain name and 998 take the numbers
    // from 1 to 999 without 7. With the entry that brought "(7)" itself that makes 1000 stored,
    // and 100 are left over.
    EXPECT_EQ(r.value->stored, 1000);
    EXPECT_EQ(r.value->noFreeName, 100);
    const PresetCategory* many = s.findCategoryByName("Many");
    ASSERT_TRUE(many);
    ASSERT_EQ(many->size(), 1000);
    EXPECT_EQ(many->presets()[0]->name(), "Same name");
    EXPECT_EQ(many->presets()[1]->name(), "Same name (1)");
    EXPECT_EQ(many->presets()[3]->name(), "Same name (7)");
    EXPECT_EQ(many->presets()[8]->name(), "Same name (8)");
    EXPECT_EQ(many->presets()[999]->name(), "Same name (999)");
    EXPECT_EQ(restore(s, json_util::dumpBytes(doc)).value->alreadyThere, 1000);
}

TEST_F(PresetBackupTest, AnEntryWithoutAFreeNameIsCountedAsSuch) {
    PresetsStorage& s = loadSample();
    s.savePreset(presetMap(), "X", "A");
    for (int i = 1; i <= 999; ++i)
        s.savePreset(presetMap(i % 4), QStringLiteral("X (%1)").arg(i), "A");
    // The entry differs from all the presets saved above, so it cannot be counted as already
    // there, and with X and its 999 numbers taken it is dropped and counted.
    Json doc = {{"type", "preset-single"}, {"data", presetMap(0, 12.0)}};
    doc["data"]["name"] = "X";
    doc["data"]["category"] = "A";
    const Result<PresetImport> r = restore(s, json_util::dumpBytes(doc));
    ASSERT_TRUE(r.value);
    EXPECT_EQ(r.value->stored, 0);
    EXPECT_EQ(r.value->noFreeName, 1);
}

TEST_F(PresetBackupTest, ALargeRestoreIsStoredInSlicesAndTellsItsProgress) {
    PresetsStorage& s = load();
    Json doc = {{"type", "preset-multiple"}, {"data", Json::array()}};
    for (int i = 0; i < 1000; ++i) {
        Json p = presetMap(i % 4, i);
        p["name"] = "P" + std::to_string(i);
        // The categories alternate from entry to entry, so each of the 100 gets its 10 presets
        // spread over the whole restore and not in one run.
        p["category"] = "C" + std::to_string(i % 100);
        doc["data"].push_back(p);
    }
    // The spy has to be attached before the restore starts, or the first steps would be missed.
    QSignalSpy progress(&s, &PresetsStorage::importProgress);
    const Result<PresetImport> r = restore(s, json_util::dumpBytes(doc));
    ASSERT_TRUE(r.value);
    EXPECT_EQ(r.value->stored, 1000);
    EXPECT_EQ(s.categories().size(), 100u);
    EXPECT_EQ(s.categoryNames().size(), 100);
    EXPECT_EQ(fileAfterWrites()["Categories"].size(), 100u);
    // Progress rises and stays short of the end, which the completion itself tells.
    int last = 0;
    // Each signal carries the number of entries done and the total. The first must grow strictly,
    // so no step may be reported twice.
    for (const QList<QVariant>& step : progress) {
        EXPECT_GT(step[0].toInt(), last);
        EXPECT_LT(step[0].toInt(), 1000);
        EXPECT_EQ(step[1].toInt(), 1000);
        last = step[0].toInt();
    }
    EXPECT_FALSE(progress.isEmpty()) << "more than one slice";
    EXPECT_EQ(restore(s, json_util::dumpBytes(doc)).value->alreadyThere, 1000);
}

TEST_F(PresetBackupTest, AChangeBetweenSlicesOfARestoreIsSeenByTheRest) {
    PresetsStorage& s = loadSample();
    Json doc = {{"type", "preset-multiple"}, {"data", Json::array()}};
    for (int i = 0; i < 1000; ++i) {
        Json p = presetMap(0, i);
        p["name"] = "P" + std::to_string(i);
        // The first 500 entries go to A and the other 500 to Late, so the category being filled
        // first is the one deleted halfway.
        p["category"] = i < 500 ? "A" : "Late";
        doc["data"].push_back(p);
    }
    std::optional<Result<PresetImport>> result;
    bool changed = false;
    QObject::connect(&s, &PresetsStorage::importProgress, &s, [&](int, int) {
        // The signal comes once per slice, but the change is to be made only once; a second
        // deletion would also remove what the restore stored after the first.
        if (changed) return;
        changed = true;
        // The user deletes a category and saves a preset while the restore goes on.
        s.deleteCategory("A");
        s.savePreset(presetMap(), "Mine", "Late");
    });
    s.presetsFromJson(json_util::dumpBytes(doc),
                      [&](const Result<PresetImport>& r) { result = r; });
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }, 120000));
    // Had the restore run in one slice, the signal would not have come and the checks below would
    // prove nothing.
    ASSERT_TRUE(changed) << "the restore ran in more than one slice";
    const PresetCategory* late = s.findCategoryByName("Late");
    ASSERT_TRUE(late);
    // The 500 restored presets and the user's own Mine make 501, so neither side overwrote the
    // other.
    EXPECT_EQ(late->size(), 501);
    EXPECT_GE(late->indexOf("Mine"), 0);
    QSet<QString> uuids;
    for (const auto& c : s.categories()) {
        for (const auto& p : c->presets()) {
            // Presets saved between slices and those stored by the restore must not end up sharing
            // a uuid.
            EXPECT_FALSE(uuids.contains(p->uuid()));
            uuids.insert(p->uuid());
        }
    }
}

// Presets of a backup that are copies of each other under other names (an unedited
// Duplicate) are all the user's: each comes back, wherever the backup is restored.
TEST_F(PresetBackupTest, CopiesUnderAnotherNameAreRestoredWithTheirOriginal) {
    const std::vector<std::vector<QString>> whole = {{"Clean", "Clean (1)", "Crunch"}, {"Lead"}};
    PresetsStorage& s = loadNamed({{"A", {"Clean", "Clean (1)", "Crunch"}}, {"B", {"Lead"}}});
    ASSERT_TRUE(s.findPreset("Clean", "A")->withMap([&](const Json& clean) {
        return s.findPreset("Clean (1)", "A")->withMap([&](const Json& copy) {
            // Both presets are read inside nested withMap calls, and the outcome of the comparison
            // is handed back through both of them to the assertion.
            return clean["delay"] == copy["delay"];
        });
    })) << "the fixture holds a copy";
    const QByteArray backup = s.presetsToJson("")->toUtf8();

    // Deleted and restored in the same library.
    ASSERT_TRUE(await([&](StatusCallback done) {
                    // deleteCategory reports a Result with a list, so it is turned into the plain
                    // Status that await() expects.
                    s.deleteCategory("A", [done](const Result<QStringList>& r) {
                        done(r.ok() ? Status::success() : Status::failure(r.error));
                    });
                }).ok());
    // Lead is still there and counts as found. "Clean (1)" equals the Clean restored just before
    // it, yet it is stored too, because a copy from the same backup under another name does not
    // stand in for it.
    expectRestore(s, backup, 3, 1);
    // A was created anew by the restore, which is why it now follows B.
    EXPECT_EQ(layout(s), (std::vector<std::vector<QString>>{{"Lead"}, whole[0]}));

    // "Backup All" restored on a new computer.
    PresetsStorage& fresh = load();
    expectRestore(fresh, backup, 4, 0);
    EXPECT_EQ(layout(fresh), whole);
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_EQ(layout(reload()), whole);

    // Once restored, the library holds every one of them.
    expectRestore(PresetsStorage::instance(), backup, 0, 4);
}

// An entry backed up before the library's copy got more keys (or values in its slots),
// and that copy renamed since: the library holds it, at every restore.
TEST_F(PresetBackupTest, AnEntryLackingKeysOfItsRenamedCopyIsFoundThere) {
    struct Row {
        const char* name;
        std::function<void(Json&)> change;  // of the entry
        bool found;
    } rows[] = {
        {"lacks a slot", [](Json& e) { e.erase("delay"); }, true},
        {"lacks a value in a slot", [](Json& e) { e["amp"].erase("level"); }, true},
        {"lacks keys, keys in another order",
         [](Json& e) {
             e.erase("version");
             Json amp = Json::object();
             // The level is left out and the order changed at once, so the match can rest on
             // neither the set of keys nor their order.
             for (const char* k : {"gain", "enabled", "fx_type"}) amp[k] = e["amp"][k];
             e["amp"] = amp;
         },
         true},
        {"lacks a key and differs in another",
         [](Json& e) {
             // The missing delay alone would be forgiven; the gain of 51.0 is what makes this
             // another preset.
             e.erase("delay");
             e["amp"]["gain"] = 51.0;
         },
         false},
        {"a slot that is an object in the library only", [](Json& e) { e["amp"] = 3; }, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PresetsStorage& s = loadSample();
        Json doc = *json_util::parse(s.presetToJson("A", "Clean")->toStdString());
        r.change(doc["data"]);
        const QByteArray backup = json_util::dumpBytes(doc);
        // The rename comes after the export, so the entry's name finds nothing and only the
        // content can match.
        s.renamePreset(*s.findPreset("Clean", "A"), "Clean live");
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            // An entry that is not found is stored in round 0, giving 1 and 0; later rounds meet
            // that stored copy and give 0 and 1, like an entry that was found from the start.
            const bool stored = !r.found && round == 0;
            expectRestore(s, backup, stored ? 1 : 0, stored ? 0 : 1);
        }
        // The rename left the name free, so Clean exists again exactly when the entry had to be
        // stored.
        EXPECT_EQ(s.presetExists("Clean", "A"), !r.found);
    }
}

// One entry that cannot be read costs that entry: the others are restored, and the bad
// one is named.
TEST_F(PresetBackupTest, AnUnreadableEntryCostsOnlyItself) {
    struct Row {
        const char* name;
        const char* volume;  // written as it stands into the second entry
        QStringList unreadable;
    } rows[] = {
        {"a number too large for a double", "1e400", {"Crunch"}},
        {"NaN, as other programs write it", "NaN", {"Crunch"}},
        {"-Infinity", "-Infinity", {"Crunch"}},
        {"a name that is no text", nullptr, {"entry 2"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PresetsStorage& s = loadSample();
        std::string text = s.presetsToJson("")->toStdString();
        ASSERT_TRUE(FileRewriter::waitAllIdle());
        PresetsStorage& fresh = load();
        const std::string second = R"("name":"Crunch")";
        const size_t at = text.find(second);
        ASSERT_NE(at, std::string::npos);
        if (r.volume) {
            // The search runs backwards from Crunch's name, so it finds the nearest volume before
            // it, which belongs to the same preset, and not the one of Clean. The 12 replaced
            // characters are the whole of "volume":0.0, that is 8 for the quoted key, 1 for the
            // colon and 3 for the number.
            const size_t volume = text.rfind(R"("volume":0.0)", at);
            ASSERT_NE(volume, std::string::npos);
            text.replace(volume, 12, std::string(R"("volume":)") + r.volume);
        } else {
            // Without a readable name the entry can only be told by its place, counted from 1,
            // hence "entry 2".
            text.replace(at, second.size(), R"("name":3)");
        }
        const Result<PresetImport> result = restore(fresh, QByteArray::fromStdString(text));
        ASSERT_TRUE(result.value) << result.error.toStdString();
        EXPECT_EQ(result.value->stored, 2);
        EXPECT_EQ(result.value->unreadable, r.unreadable);
        // The presets before and after the bad one both arrive, so reading goes on past it.
        EXPECT_EQ(layout(fresh), (std::vector<std::vector<QString>>{{"Clean"}, {"Lead"}}));
    }
    // A backup of one preset that cannot be read stores nothing and says which.
    PresetsStorage& s = load();
    const Result<PresetImport> one = restore(
        s, R"({"type":"preset-single","data":{"name":"Solo","category":"A","volume":1e400}})");
    // Even when the only entry is unreadable the restore succeeds as such, with 0 stored and the
    // name listed.
    ASSERT_TRUE(one.value);
    EXPECT_EQ(one.value->stored, 0);
    EXPECT_EQ(one.value->unreadable, QStringList{"Solo"});
}
