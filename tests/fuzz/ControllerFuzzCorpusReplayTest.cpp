#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "ControllerNotificationFuzzBody.h"
#include "platform/PresetsStorage.h"
#include "utilities/DelayTapTimer.h"

namespace {

// Every seed of the controller input target goes through its body against one fresh
// world, under the sanitizers of the test build.
TEST(FuzzCorpus, ControllerInput) {
    PresetsStorage::resetForTests();
    DelayTapTimer::reset();
    const QDir dir(QStringLiteral(TONEWELL_SOURCE_DIR "/fuzz/corpus/ControllerNotificationFuzz"));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    {
        ControllerFuzzRig rig;
        ASSERT_NE(rig.foot, nullptr);
        ASSERT_TRUE(rig.foot->connected());
        for (const QString& name : files) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
            const QByteArray bytes = f.readAll();
            EXPECT_TRUE(
                fuzzControllerInput(rig, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                    std::size_t(bytes.size())))
                << name.toStdString();
        }
    }
    PresetsStorage::resetForTests();
    DelayTapTimer::reset();
}

}  // namespace
