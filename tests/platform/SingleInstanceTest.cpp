#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstring>
#include <future>
#include <memory>
#include <optional>

#include "platform/SingleInstance.h"
#include "support/OtherUser.h"

namespace {

using Outcome = SingleInstance::Outcome;

// Sets an environment variable for one test and puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray* value) : _name(name) {
        _had = qEnvironmentVariableIsSet(name);
        _old = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv() {
        if (_had)
            qputenv(_name, _old);
        else
            qunsetenv(_name);
    }

private:
    const char* _name;
    bool _had = false;
    QByteArray _old;
};

// A second start must neither run beside the first (the two would write over each
// other's files) nor leave the user with nothing: the first window comes forward.
TEST(SingleInstance, ASecondStartAsksTheFirstForItsWindowAndTheLockGoesWithTheFirst) {
    QTemporaryDir home, runtime;
    const QString data = home.filePath("data/Tonewell");
    auto first = std::make_unique<SingleInstance>(data, runtime.path());
    ASSERT_EQ(first->start(), Outcome::First);
    EXPECT_TRUE(QDir(data).exists()) << "the folder is made for its lock";
    QSignalSpy raised(first.get(), &SingleInstance::raiseRequested);

    SingleInstance second(data, runtime.path());
    EXPECT_EQ(second.start(), Outcome::Raised);
    ASSERT_TRUE(raised.count() == 1 || raised.wait(5000));
    EXPECT_EQ(raised.count(), 1);

    // Another data folder is another program's business.
    SingleInstance elsewhere(home.filePath("other"), runtime.path());
    EXPECT_EQ(elsewhere.start(), Outcome::First);

    first.reset();  // the first run ends, however it ends
    SingleInstance next(data, runtime.path());
    EXPECT_EQ(next.start(), Outcome::First);
}

// However the folder is written, it is one folder: a second program on it would clean
// away the first's write in progress and make its save fail.
TEST(SingleInstance, EverySpellingOfTheDataFolderMeetsTheSameRunningProgram) {
    QTemporaryDir home, runtime;
    const QString data = home.filePath("xdg/Tonewell");
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(QDir().mkpath(home.filePath("home")));
    ASSERT_TRUE(QFile::link(home.filePath("xdg"), home.filePath("link")));
    const struct {
        const char* name;
        QString folder;
    } spellings[] = {
        {"a trailing slash", data + "/"},
        {"a symbolic link", home.filePath("link/Tonewell")},
        {"a step up and down", home.filePath("home/../xdg/Tonewell")},
        {"a dot", home.filePath("xdg/./Tonewell")},
    };
    for (const QString& socketsIn : {runtime.path(), QString()}) {
        SingleInstance first(data, socketsIn);
        ASSERT_EQ(first.start(), Outcome::First);
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        for (const auto& s : spellings) {
            SCOPED_TRACE(std::string(s.name) + (socketsIn.isEmpty() ? ", no runtime folder" : ""));
            SingleInstance second(s.folder, socketsIn);
            EXPECT_EQ(second.start(), Outcome::Raised);
        }
        while (raised.count() < 4 && raised.wait(5000)) {
        }
        EXPECT_EQ(raised.count(), 4);
    }
}

TEST(SingleInstance, AFirstRunThatCannotBeReachedIsStillNotRunBeside) {
    QTemporaryDir home;
    SingleInstance first(home.filePath("data"), QString());
    ASSERT_EQ(first.start(), Outcome::First);
    ASSERT_TRUE(QFile::remove(first.socketFile()));
    SingleInstance second(home.filePath("data"), QString());
    EXPECT_EQ(second.start(), Outcome::AlreadyRunning);
}

TEST(SingleInstance, WithoutAFolderForTheLockTheProgramStillRuns) {
    QTemporaryDir home;
    ASSERT_TRUE(QFile(home.filePath("file")).open(QIODevice::WriteOnly));
    SingleInstance guard(home.filePath("file/Tonewell"), QString());
    EXPECT_EQ(guard.start(), Outcome::First);
    SingleInstance none{QString(), QString()};
    EXPECT_EQ(none.start(), Outcome::First);
}

// Without a runtime folder of the user's own, the lock and the socket stay in the data
// folder: in the shared temporary folder anyone could make them first and keep the
// program from starting.
TEST(SingleInstance, WithoutTheUsersOwnRuntimeFolderEverythingStaysInTheDataFolder) {
    QTemporaryDir home, shared;
    ASSERT_TRUE(
        QFile::setPermissions(shared.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::WriteOther));
    const QByteArray sharedPath = QFile::encodeName(shared.path());
    const QByteArray ownPath = QFile::encodeName(home.path());
    const struct {
        const char* name;
        const QByteArray* runtime;
        QString expected;
    } rows[] = {
        {"unset", nullptr, QString()},
        {"writable by others", &sharedPath, QString()},
        {"the user's own", &ownPath, home.path()},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ScopedEnv env("XDG_RUNTIME_DIR", r.runtime);
        EXPECT_EQ(SingleInstance::defaultRuntimeFolder(), r.expected);
    }

    const QString data = home.filePath("data");
    SingleInstance guard(data, QString());
    ASSERT_EQ(guard.start(), Outcome::First);
    const QString real = QFileInfo(data).canonicalFilePath();
    EXPECT_EQ(QFileInfo(guard.lockPath()).absolutePath(), real);
    EXPECT_EQ(QFileInfo(guard.socketFile()).absolutePath(), real);
    EXPECT_TRUE(QFileInfo::exists(guard.socketFile()));
}

// A socket someone else made under the running program's name is not the program: the
// second start must not take its answer for the window coming forward.
TEST(SingleInstance, AnotherUsersSocketUnderTheNameIsNotTheRunningProgram) {
    AsOtherUser other;
    QTemporaryDir home, runtime;
    // A folder others may write to, so that the other user can make the socket there.
    ASSERT_TRUE(
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::WriteOther | QFileDevice::ExeOther));
    SingleInstance first(home.filePath("data"), runtime.path());
    ASSERT_EQ(first.start(), Outcome::First);
    ASSERT_TRUE(QFile::remove(first.socketFile()));
    if (!other.enter()) GTEST_SKIP() << "no other user to be";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(first.socketFile());
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(fd, 4) == 0;
    other.leave();
    if (::geteuid() != 0) {
        if (fd >= 0) ::close(fd);
        GTEST_SKIP() << "needs root to be another user";
    }
    ASSERT_TRUE(bound);
    SingleInstance second(home.filePath("data"), runtime.path());
    EXPECT_EQ(second.start(), Outcome::AlreadyRunning);
    ::close(fd);
}

}  // namespace

namespace {

// A second start with another runtime folder, or none of its own (as one through a bind
// mount, whose real path of the folder differs), cannot find the socket under its own
// name: the first's lock tells it where the first listens.
TEST(SingleInstance, ASecondStartFindsTheFirstThroughItsLockWhateverItsRuntimeFolder) {
    QTemporaryDir home, runtime, otherRuntime;
    const QString data = home.filePath("data");
    SingleInstance first(data, runtime.path());
    ASSERT_EQ(first.start(), Outcome::First);
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    const struct {
        const char* name;
        QString runtime;
    } rows[] = {
        {"no runtime folder of its own", QString()},
        {"another runtime folder", otherRuntime.path()},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        SingleInstance second(data, r.runtime);
        EXPECT_EQ(second.start(), Outcome::Raised);
    }
    while (raised.count() < 2 && raised.wait(5000)) {
    }
    EXPECT_EQ(raised.count(), 2);

    // A lock that names nothing (a run that could not listen) leaves the usual name.
    QFile lock(first.lockPath());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lock.close();
    SingleInstance same(data, runtime.path());
    EXPECT_EQ(same.start(), Outcome::Raised);
    SingleInstance none(data, QString());
    EXPECT_EQ(none.start(), Outcome::AlreadyRunning);
    EXPECT_TRUE(none.unreachableText().contains(data));
}

// On a disk that does not answer the lock waits on a thread of its own: the start learns
// at once that it has no answer yet, and hears the outcome once the disk answers.
TEST(SingleInstance, AStartInTheBackgroundGivesItsOutcomeWhenTheDiskAnswers) {
    QTemporaryDir home, runtime;
    const QString data = home.filePath("data");
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    SingleInstance::setBeforeClaimForTests([answered] { answered.wait(); });
    SingleInstance first(data, runtime.path());
    first.startInBackground();
    EXPECT_EQ(first.waitForOutcome(20), std::nullopt);
    EXPECT_TRUE(first.pending());
    EXPECT_FALSE(QDir(data).exists()) << "nothing made yet";
    QSignalSpy ready(&first, &SingleInstance::outcomeReady);
    answer.set_value();
    ASSERT_TRUE(ready.wait(5000));
    SingleInstance::setBeforeClaimForTests(nullptr);
    EXPECT_EQ(ready.takeFirst().at(0).value<Outcome>(), Outcome::First);
    EXPECT_FALSE(first.pending());

    SingleInstance second(data, runtime.path());
    second.startInBackground();
    EXPECT_EQ(second.waitForOutcome(5000), Outcome::Raised) << "the lock is held";
}

}  // namespace
