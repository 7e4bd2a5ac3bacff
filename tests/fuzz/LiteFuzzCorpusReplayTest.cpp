#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "LiteNotificationFuzzBody.h"

namespace {

// Every seed of a notification target goes through its body against a fresh world,
// under the sanitizers of the test build.
void replay(const char* target, int modelIndex) {
    const QDir dir(QStringLiteral(TONEWELL_SOURCE_DIR "/fuzz/corpus/") + target);
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << "no seeds for " << target;
    LiteFuzzRig rig(modelIndex);
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(fuzzLiteNotifications(rig,
                                          reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                          std::size_t(bytes.size())))
            << target << "/" << name.toStdString();
    }
}

TEST(FuzzCorpus, LiteNotifications) {
    replay("LiteNotificationFuzz", LiteFuzzRig::liteIndex);
}

TEST(FuzzCorpus, LiteMk2Notifications) {
    replay("LiteMk2NotificationFuzz", LiteFuzzRig::mk2Index);
}

}  // namespace
