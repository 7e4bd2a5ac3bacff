// The presets read from the library file hold their texts in the file's mapping until
// packHeldTexts packs them on workers: what the library keeps, writes and hands out must
// be the same whether a preset is held, packed, or changed while the packing ran, and
// whatever happens to the file on disk meanwhile.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QThreadPool>
#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "platform/PresetLibraryCodec.h"
#include "support/PresetLibraryFixture.h"
#include "support/VirtualScheduler.h"

namespace {

constexpr int kCategories = 3;
constexpr int kPresetsPerCategory = 40;

Json preset(int n) {
    Json p = Json::object();
    p["channel"] = n % 4;
    p["product_id"] = "mighty_plug_pro";
    Json amp = Json::object();
    amp["fx_type"] = n % 11;
    amp["enabled"] = n % 2 == 0;
    amp["gain"] = 10.5 + n;
    amp["master"] = 50.0;
    p["amp"] = std::move(amp);
    Json delay = Json::object();
    delay["fx_type"] = 2;
    delay["time"] = 0.25 * n;
    p["delay"] = std::move(delay);
    p["name"] = "Preset " + std::to_string(n);
    p["uuid"] = "00000000-0000-4000-8000-" + std::to_string(100000000000LL + n);
    if (n % 5 == 0) p["new"] = true;
    return p;
}

// A library in the form the program writes, so every preset keeps its own bytes.
QByteArray libraryBytes() {
    Json lib = {{"Version", 2}, {"Categories", Json::array()}};
    for (int c = 0; c < kCategories; ++c) {
        Json cat = {{"name", "Category " + std::to_string(c)},
                    {"uuid", "10000000-0000-4000-8000-00000000000" + std::to_string(c)},
                    {"presets", Json::array()}};
        for (int i = 0; i < kPresetsPerCategory; ++i)
            cat["presets"].push_back(preset(c * kPresetsPerCategory + i));
        lib["Categories"].push_back(std::move(cat));
    }
    return json_util::dumpBytes(lib);
}

// Each preset's text by uuid, as the library hands it out.
std::map<QString, std::string> textsOf(const PresetsStorage& s) {
    std::map<QString, std::string> texts;
    for (const auto& c : s.categories())
        for (const auto& p : c->presets()) texts[p->uuid()] = *p->text();
    return texts;
}

int heldCount(const PresetsStorage& s) {
    int held = 0;
    for (const auto& c : s.categories())
        for (const auto& p : c->presets()) held += p->packedText()->isHeld() ? 1 : 0;
    return held;
}

// True while opening the file to write it in place would have to wait.
bool writersHeldBack(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EWOULDBLOCK;
}

// True once a writer waits for the guard on the file at path.
bool writerWaits(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    const QByteArray inode = ":" + QByteArray::number(qulonglong(st.st_ino)) + " ";
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : locks.readAll().split('\n'))
        if (line.contains("LEASE") && line.contains("BREAK") && line.contains(inode)) return true;
    return false;
}

class HeldPresetTextsTest : public PresetLibraryFixture {
protected:
    PresetsStorage& loadLibrary() {
        PresetsStorage& s = loadBytes(file);
        // Where the system gives no guard against writers, the texts are packed at once.
        held = heldCount(s) > 0;
        if (held) EXPECT_EQ(heldCount(s), kCategories * kPresetsPerCategory);
        return s;
    }

    void packAndWait(PresetsStorage& s) {
        bool packed = false;
        s.packHeldTexts([&] { packed = true; });
        ASSERT_TRUE(spinUntil([&] { return packed; }));
    }

    VirtualScheduler scheduler;
    const QByteArray file = libraryBytes();
    bool held = false;
};

}  // namespace

TEST_F(HeldPresetTextsTest, PackedTextsAreTheFilesOwnAndTheFileIsLetGo) {
    PresetsStorage& s = loadLibrary();
    EXPECT_EQ(writersHeldBack(libraryPath()), held);
    const std::map<QString, std::string> before = textsOf(s);
    EXPECT_EQ(PresetLibraryCodec::encode(s.categories()), file);

    packAndWait(s);
    EXPECT_EQ(heldCount(s), 0);
    EXPECT_EQ(textsOf(s), before);
    EXPECT_EQ(PresetLibraryCodec::encode(s.categories()), file);
    EXPECT_FALSE(writersHeldBack(libraryPath()));
    // The maps read from the packed texts are those of the file.
    const Json whole = Json::parse(file.constData(), file.constData() + file.size());
    EXPECT_EQ(s.categories()[1]->presets()[7]->map(), whole["Categories"][1]["presets"][7]);
}

TEST_F(HeldPresetTextsTest, ALibraryLeftAloneIsPackedAFewSecondsAfterLoading) {
    PresetsStorage& s = loadLibrary();
    if (!held) GTEST_SKIP() << "the system gives no guard against writers here";
    scheduler.advance(2000);
    QCoreApplication::processEvents();
    EXPECT_GT(heldCount(s), 0);
    scheduler.advance(1000);
    EXPECT_TRUE(spinUntil([&] { return heldCount(s) == 0; }));
    EXPECT_EQ(PresetLibraryCodec::encode(s.categories()), file);
}

// The workers have packed every text; their results reach the event loop only after a
// change made meanwhile, which must keep its own text.
TEST_F(HeldPresetTextsTest, APresetChangedBeforeThePackingEndsKeepsItsNewText) {
    struct Row {
        const char* name;
        std::function<void(PresetsStorage&, const StoredPreset&)> change;
        std::function<void(Json&)> expected;  // the same change on the preset's map
    } rows[] = {
        {"renamed", [](PresetsStorage& s, const StoredPreset& p) { s.renamePreset(p, "Renamed"); },
         [](Json& m) { m["name"] = "Renamed"; }},
        {"channel changed", [](PresetsStorage& s, const StoredPreset& p) { s.changeChannel(p, 3); },
         [](Json& m) { m["channel"] = 3; }},
        {"new mark cleared", [](PresetsStorage& s, const StoredPreset& p) { s.clearNewFlag(p); },
         [](Json& m) { m.erase("new"); }},
        {"saved over",
         [](PresetsStorage& s, const StoredPreset& p) {
             Json edited = p.copyMap();
             edited["amp"]["gain"] = 99.5;
             s.savePreset(std::move(edited), p.name(), QStringLiteral("Category 1"));
         },
         [](Json& m) {
             // Saving over a preset puts its uuid last.
             m["amp"]["gain"] = 99.5;
             const Json uuid = m["uuid"];
             m.erase("uuid");
             m["uuid"] = uuid;
         }},
        {"read as a map, then renamed",
         [](PresetsStorage& s, const StoredPreset& p) {
             (void)p.map();
             s.renamePreset(p, "Renamed");
         },
         [](Json& m) { m["name"] = "Renamed"; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PresetsStorage& s = loadLibrary();
        const auto target = s.categories()[1]->presets()[5];  // "Preset 45", marked new
        Json expected = target->copyMap();
        row.expected(expected);
        std::map<QString, std::string> texts = textsOf(s);
        texts[target->uuid()] = json_util::dump(expected);

        bool packed = false;
        s.packHeldTexts([&] { packed = true; });
        QThreadPool::globalInstance()->waitForDone();
        row.change(s, *target);
        ASSERT_TRUE(spinUntil([&] { return packed; }));

        EXPECT_EQ(heldCount(s), 0);
        EXPECT_EQ(*target->text(), json_util::dump(expected));
        EXPECT_EQ(target->map(), expected);
        EXPECT_EQ(textsOf(s), texts);
        ASSERT_TRUE(FileRewriter::waitAllIdle());
        EXPECT_EQ(textsOf(reload()), texts);
    }
}

TEST_F(HeldPresetTextsTest, PresetsDeletedOrAddedBeforeThePackingEndsStaySo) {
    PresetsStorage& s = loadLibrary();
    const auto gone = s.categories()[0]->presets()[3];
    bool packed = false;
    s.packHeldTexts([&] { packed = true; });
    QThreadPool::globalInstance()->waitForDone();
    s.deletePreset(*gone);
    s.duplicatePreset(QStringLiteral("Category 2"), QStringLiteral("Preset 90"));
    ASSERT_TRUE(spinUntil([&] { return packed; }));
    const std::map<QString, std::string> texts = textsOf(s);
    EXPECT_EQ(texts.count(gone->uuid()), 0u);
    EXPECT_EQ(texts.size(), size_t(kCategories * kPresetsPerCategory));
    // The one that went is still whole for whoever holds it.
    EXPECT_EQ(gone->map(), preset(3));
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_EQ(textsOf(reload()), texts);
}

// What happens to the file on disk while the presets still hold their texts in its old
// mapping: the library keeps every text as it was read, and its next write carries them.
TEST_F(HeldPresetTextsTest, TheFileReplacedOrChangedOnDiskMeanwhileLosesNothing) {
    const QByteArray other = R"({"Version":2,"Categories":[]})";
    struct Row {
        const char* name;
        bool inPlace;  // a writer in place waits for the guard, so it runs beside the test
        std::function<void(const QString&)> disturb;
    } rows[] = {
        {"renamed over", false,
         [&](const QString& path) {
             ASSERT_TRUE(FileRewriter::writeAtomically(path, other).isEmpty());
         }},
        {"deleted", false, [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }},
        {"rewritten in place", true,
         [&](const QString& path) {
             QFile f(path);
             if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(other);
         }},
        {"cut short in place", true,
         [](const QString& path) { (void)::truncate(QFile::encodeName(path).constData(), 10); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PresetsStorage& s = loadLibrary();
        const std::map<QString, std::string> texts = textsOf(s);
        std::thread writer;
        if (row.inPlace) {
            writer = std::thread([&] { row.disturb(libraryPath()); });
            if (held) EXPECT_TRUE(spinUntil([&] { return writerWaits(libraryPath()); }, 5000));
        } else {
            row.disturb(libraryPath());
        }
        // Read while the disturbance is on its way (or done), then packed.
        EXPECT_EQ(textsOf(s), texts);
        packAndWait(s);
        if (writer.joinable()) writer.join();
        EXPECT_EQ(textsOf(s), texts);

        // The next change writes the whole library again, every preset as it was read.
        s.renamePreset(*s.categories()[2]->presets()[0], "Renamed");
        ASSERT_TRUE(FileRewriter::waitAllIdle());
        std::map<QString, std::string> expected = texts;
        Json renamed = preset(2 * kPresetsPerCategory);
        renamed["name"] = "Renamed";
        expected[QString::fromStdString(renamed["uuid"].get<std::string>())] =
            json_util::dump(renamed);
        EXPECT_EQ(textsOf(reload()), expected);
    }
}
