#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

#include "platform/SingleInstance.h"

namespace {

using Outcome = SingleInstance::Outcome;

// A second start must neither run beside the first (the two would write over each
// other's files) nor leave the user with nothing: the first window comes forward.
TEST(SingleInstance, ASecondStartAsksTheFirstForItsWindowAndTheLockGoesWithTheFirst) {
    QTemporaryDir runtime;
    const QString key = SingleInstance::keyFor("/home/someone/.local/share/Tonewell");
    auto first = std::make_unique<SingleInstance>(runtime.path(), key);
    ASSERT_EQ(first->start(), Outcome::First);
    QSignalSpy raised(first.get(), &SingleInstance::raiseRequested);

    SingleInstance second(runtime.path(), key);
    EXPECT_EQ(second.start(), Outcome::Raised);
    ASSERT_TRUE(raised.count() == 1 || raised.wait(5000));
    EXPECT_EQ(raised.count(), 1);

    // Another data folder is another program's business.
    SingleInstance elsewhere(runtime.path(), SingleInstance::keyFor("/tmp/other-data"));
    EXPECT_EQ(elsewhere.start(), Outcome::First);

    first.reset();  // the first run ends, however it ends
    SingleInstance next(runtime.path(), key);
    EXPECT_EQ(next.start(), Outcome::First);
}

TEST(SingleInstance, AFirstRunThatCannotBeReachedIsStillNotRunBeside) {
    QTemporaryDir runtime;
    const QString key = SingleInstance::keyFor("/data");
    SingleInstance first(runtime.path(), key);
    ASSERT_EQ(first.start(), Outcome::First);
    ASSERT_TRUE(QFile::remove(QDir(runtime.path()).filePath(key + ".socket")));
    SingleInstance second(runtime.path(), key);
    EXPECT_EQ(second.start(), Outcome::AlreadyRunning);
}

TEST(SingleInstance, WithoutAFolderForTheLockTheProgramStillRuns) {
    SingleInstance guard("/nonexistent/folder", SingleInstance::keyFor("/data"));
    EXPECT_EQ(guard.start(), Outcome::First);
}

}  // namespace
