/*
 * Feeds stored fuzz seeds to the fuzz bodies as ordinary tests, and checks that the list of
 * replayed targets agrees with the fuzz sources and the corpus folders. replay() reads one folder
 * in name order and passes the bytes of its files to the given body, which answers true when the
 * seed went well.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "PayloadReaderFuzzBody.h"
#include "PlugProNotificationFuzzBody.h"
#include "PresetLibraryFuzzBody.h"
#include "QRImportFuzzBody.h"

namespace {

// Every seed of a fuzz target's corpus goes through the target's body, so what the
// fuzzer once learnt stays checked by the ordinary test run (under the sanitizers).
void replay(const char* target, const std::function<bool(const std::uint8_t*, std::size_t)>& body) {
    const QDir dir(QStringLiteral(TONEWELL_SOURCE_DIR "/fuzz/corpus/") + target);
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    // Without this a misspelt folder would pass, the loop having nothing to run.
    ASSERT_FALSE(files.isEmpty()) << "no seeds for " << target;
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(body(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                         static_cast<std::size_t>(bytes.size())))
            << target << "/" << name.toStdString();
    }
}

TEST(FuzzCorpus, QRImport) {
    replay("QRImportFuzz", fuzzQRImport);
}

TEST(FuzzCorpus, PayloadReader) {
    replay("PayloadReaderFuzz", fuzzPayloadReader);
}

TEST(FuzzCorpus, PresetLibrary) {
    replay("PresetLibraryFuzz", fuzzPresetLibrary);
}

// A fuzz target whose seeds no test replays would only ever run under the fuzzer.
TEST(FuzzCorpus, EveryTargetsSeedsAreReplayed) {
    // Kept in name order, as both listings below are sorted and compared element by element. A new
    // target needs its source, its seed folder and its line here.
    const QStringList replayed = {"ControllerNotificationFuzz",
                                  "LiteMk2NotificationFuzz",
                                  "LiteNotificationFuzz",
                                  "PayloadReaderFuzz",
                                  "PlugProNotificationFuzz",
                                  "PresetLibraryFuzz",
                                  "QRImportFuzz"};
    const QDir targets(QStringLiteral(TONEWELL_SOURCE_DIR "/fuzz"));
    QStringList found;
    // Drops ".cpp", so "QRImportFuzz.cpp" becomes "QRImportFuzz", the name of its corpus folder.
    for (const QString& file : targets.entryList({"*Fuzz.cpp"}, QDir::Files, QDir::Name))
        found.append(file.chopped(4));
    EXPECT_EQ(found, replayed);
    const QDir corpus(QStringLiteral(TONEWELL_SOURCE_DIR "/fuzz/corpus"));
    EXPECT_EQ(corpus.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), replayed);
}

TEST(FuzzCorpus, PlugProNotifications) {
    // One rig serves all the seeds, so a seed meets the state the earlier ones left; name order
    // keeps that repeatable.
    PlugProFuzzRig rig;
    replay("PlugProNotificationFuzz", [&rig](const std::uint8_t* data, std::size_t size) {
        return fuzzPlugProNotifications(rig, data, size);
    });
}

}  // namespace
