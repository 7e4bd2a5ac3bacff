/*
 * Exercises FileRewriter, which gathers requested changes into few writes, carries them out away
 * from the main thread and reports failures through UserNotices and the debug console. A typical
 * test calls scheduleWrite, lets waitAllIdle drain the work, and only then reads the file or the
 * callback's result. Tests of retries and slow disks use a VirtualScheduler, so that time passes
 * only when they advance it. Notices, console text, held paths and the renamer and writer hooks
 * are shared by the whole process, so tests clear or restore the ones they depend on.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <future>
#include <optional>

#include "platform/FileRewriter.h"
#include "platform/UserNotices.h"
#include "support/DataFiles.h"
#include "support/StuckDisk.h"
#include "support/TempDataDir.h"
#include "support/VirtualScheduler.h"
#include "utilities/DebugPrint.h"

namespace {
QByteArray readAll(const QString& path) {
    return readFileBytes(path);
}
}  // namespace

TEST(FileRewriter, ManyRapidChangesEndWithTheLatestStateAndFewWrites) {
    TempDataDir dir;
    int state = 0, encodes = 0, written = 0;
    // The encoder reads state when it runs, not when a change is scheduled, which is how one write
    // can stand for many changes.
    FileRewriter rw(dir.file("x.json"), [&] {
        ++encodes;
        return QByteArray::number(state);
    });
    QObject::connect(&rw, &FileRewriter::written, [&](bool ok) { written += ok; });
    int callbacks = 0;
    for (int i = 1; i <= 1000; ++i) {
        state = i;
        rw.scheduleWrite([&](bool ok) { callbacks += ok; });
    }
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_EQ(readAll(dir.file("x.json")), "1000");
    EXPECT_EQ(callbacks, 1000);
    // Two is the bound because one write may already be under way while changes still come in, and
    // one more then carries the latest state, 1000. Each of the 1000 requests still gets its
    // callback, however few writes there were.
    EXPECT_LE(encodes, 2);
    EXPECT_EQ(written, encodes);
}

TEST(FileRewriter, FailedWriteReportsAndLeavesNoTemporaryFiles) {
    TempDataDir dir;
    // A folder where the file should be makes the rename fail.
    QDir().mkpath(dir.file("blocked.json"));
    FileRewriter rw(dir.file("blocked.json"), [] { return QByteArray("{}"); });
    // Starts as true so that only the callback of the failed write can make it false.
    bool result = true;
    rw.scheduleWrite([&](bool ok) { result = ok; });
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_FALSE(result);
    // QDir::Files leaves out the folder blocked.json itself, so a count of 0 means that no
    // temporary file stayed beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
}

TEST(FileRewriter, AFailedWriteTellsTheUserWhyOncePerRunOfFailures) {
    TempDataDir dir;
    UserNotices::instance().take();
    // A folder where the file should be makes every rename fail, with the system's reason.
    const QString path = dir.file("prefs.json");
    QDir().mkpath(path);
    FileRewriter rw(path, [] { return QByteArray("{}"); });
    // Follows one change to its end. processEvents passes on what was posted to the event loop,
    // and take empties the list, so each call returns only the notices of its own write.
    auto writeOnce = [&rw] {
        rw.scheduleWrite();
        EXPECT_TRUE(FileRewriter::waitAllIdle());
        QCoreApplication::processEvents();
        return UserNotices::instance().take();
    };
    const auto first = writeOnce();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].text,
              "The settings file could not be saved: Is a directory. The changes are kept and "
              "saving is tried again, and at quit.");
    EXPECT_EQ(first[0].kind, UserNotices::Kind::Error);
    EXPECT_EQ(rw.lastError(), "Is a directory");
    EXPECT_TRUE(writeOnce().empty()) << "the same failure again says nothing new";

    // With the folder gone the next write succeeds, which clears lastError and ends the run of
    // failures. Without that success in between, the last failure below would count as a repeat
    // and stay silent.
    QDir().rmdir(path);
    EXPECT_TRUE(writeOnce().empty());
    EXPECT_EQ(rw.lastError(), "");
    QFile::remove(path);
    QDir().mkpath(path);
    EXPECT_EQ(writeOnce().size(), 1u) << "a new run of failures is told again";
}

// A change whose write failed lives on in memory; it must reach the file once the file
// can be written, not vanish at quit.
TEST(FileRewriter, WhatAFailedWriteLeftUnsavedIsWrittenLaterFromTheStateHeldThen) {
    // The three occasions that bring an unsaved change to disk without a new scheduleWrite on its
    // own file.
    enum class Then { Quit, RetryTime, AnotherFileWritten };
    for (Then then : {Then::Quit, Then::RetryTime, Then::AnotherFileWritten}) {
        SCOPED_TRACE(static_cast<int>(then));
        TempDataDir dir;
        VirtualScheduler scheduler;
        const QString path = dir.file("presets.json");
        QDir().mkpath(path);  // the write fails, as in a read-only or full folder
        // Differs from the state set after the failure, so the final check shows that the encoder
        // ran again and that the bytes of the failed attempt were not simply kept and reused.
        QByteArray state = "saved while failing";
        FileRewriter rw(path, [&state] { return state; });
        rw.scheduleWrite();
        ASSERT_TRUE(FileRewriter::waitAllIdle());
        EXPECT_TRUE(rw.unsaved());

        ASSERT_TRUE(QDir().rmdir(path));  // the folder takes writes again
        state = "held at the end";
        switch (then) {
            case Then::Quit:
                EXPECT_TRUE(FileRewriter::finishAllWrites(10000));
                break;
            case Then::RetryTime:
                // Stops one millisecond short of the retry and drains, so a retry that came too
                // early would have left a file to find. The single millisecond after it makes the
                // retry due.
                scheduler.advance(FileRewriter::kRetryMs - 1);
                ASSERT_TRUE(FileRewriter::waitAllIdle());
                EXPECT_FALSE(QFileInfo::exists(path)) << "not before its time";
                scheduler.advance(1);
                break;
            case Then::AnotherFileWritten: {
                // Only this other file gets a change. Its successful write is the sign that the
                // folder takes writes again, and it sets off the retry of the presets file.
                FileRewriter other(dir.file("prefs.json"), [] { return QByteArray("{}"); });
                other.scheduleWrite();
                ASSERT_TRUE(FileRewriter::waitAllIdle());
                break;
            }
        }
        ASSERT_TRUE(FileRewriter::waitAllIdle());
        EXPECT_EQ(readAll(path), "held at the end");
        EXPECT_FALSE(rw.unsaved());
        EXPECT_EQ(rw.lastError(), "");
    }
}

TEST(FileRewriter, QuittingWhileAWriteStillFailsSaysWhichFileWasNotSaved) {
    TempDataDir dir;
    DebugConsole::instance().clear();
    const QString path = dir.file("tracks.json");
    QDir().mkpath(path);
    FileRewriter rw(path, [] { return QByteArray("[]"); });
    rw.scheduleWrite();
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    // The result says whether the writes ended within the time, not whether they succeeded. The
    // folder still blocks the path, so the last try fails as well, yet true is returned and the
    // lost file is named only on the console.
    EXPECT_TRUE(FileRewriter::finishAllWrites(10000)) << "nothing hung";
    QCoreApplication::processEvents();
    EXPECT_TRUE(DebugConsole::instance().text().contains("Quitting without saving " + path))
        << DebugConsole::instance().text().toStdString();
}

// The reader stops at its limit and sets a larger file aside: writing one would lose
// the whole file at the next start.
TEST(FileRewriter, ContentOverTheReadersLimitIsNeverWrittenAndTheFileKeepsWhatItHad) {
    TempDataDir dir;
    UserNotices::instance().take();
    const QString path = dir.file("tracks.json");
    QByteArray state = "[1]";
    FileRewriter rw(path, [&state] { return state; });
    rw.setMaxBytes(1024 * 1024);
    rw.scheduleWrite();
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    ASSERT_EQ(readAll(path), "[1]");

    // 1048577 bytes, one more than the limit set above. The check has to come before the file is
    // touched, since the old content [1] must still be there afterwards.
    state = QByteArray(1024 * 1024 + 1, ' ');
    bool result = true;
    rw.scheduleWrite([&](bool ok) { result = ok; });
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    QCoreApplication::processEvents();
    EXPECT_FALSE(result);
    EXPECT_EQ(readAll(path), "[1]");
    EXPECT_EQ(rw.lastError(), "it would be 1 byte over the 1 MiB it can hold");
    const auto notices = UserNotices::instance().take();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text,
              "The track library cannot take this change: it would be 1 byte over the 1 MiB it "
              "can hold. It keeps what it had.");
    EXPECT_FALSE(rw.unsaved()) << "trying again cannot help; the next change writes";
    // The one file is tracks.json with its old content, so the refused write left nothing beside
    // it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    state = QByteArray(1024 * 1024, ' ');  // exactly the limit is read back
    rw.scheduleWrite();
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_EQ(readAll(path).size(), 1024 * 1024);
    // The limit is inclusive: 1048576 bytes give no reason to refuse, in line with the write that
    // has just gone through.
    EXPECT_EQ(rw.overLimitReason(1024 * 1024), "");
}

// A disk that stops answering holds the write with no end in sight: the user hears that
// it waits once it has taken longer than a moment, and then how it ended.
TEST(FileRewriter, AWriteThatWaitsForTheDiskIsToldAndSoIsHowItEnded) {
    // error is what the stuck disk answers with when released. An empty one lets the write
    // succeed, another text makes it fail with that text as the reason. kind and end describe the
    // closing notice.
    const struct {
        const char* name;
        QString error;
        UserNotices::Kind kind;
        QString end;
    } rows[] = {
        {"it answers", "", UserNotices::Kind::Info,
         "The disk answered: the preset library is saved."},
        {"it fails", "Input/output error", UserNotices::Kind::Error,
         "The preset library could not be saved: Input/output error. The changes are kept and "
         "saving is tried again, and at quit."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TempDataDir dir;
        VirtualScheduler scheduler;
        UserNotices::instance().take();
        StuckDisk disk;
        FileRewriter rw(dir.file("presets.json"), [] { return QByteArray("{}"); });
        rw.scheduleWrite();
        // From here the write is held at the disk, and the virtual clock moves only by the calls
        // below. The warning can therefore be pinned to the millisecond: none at kSlowWriteMs - 1,
        // one at kSlowWriteMs.
        ASSERT_TRUE(disk.waitForWrite());
        scheduler.advance(FileRewriter::kSlowWriteMs - 1);
        EXPECT_TRUE(UserNotices::instance().take().empty()) << "a moment is not worth a word";
        scheduler.advance(1);
        auto notices = UserNotices::instance().take();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].kind, UserNotices::Kind::Warning);
        EXPECT_EQ(notices[0].text,
                  "The disk of the data folder has not answered for 2 seconds. The changes are "
                  "kept meanwhile; you will be told when they are saved.");

        disk.release(r.error);
        ASSERT_TRUE(FileRewriter::waitAllIdle());
        // The earlier take removed the warning, so this list holds only what was posted once the
        // disk was released.
        notices = UserNotices::instance().take();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].kind, r.kind);
        EXPECT_EQ(notices[0].text, r.end);
    }
}

// The files share their disk: the user hears once that it waits, and once what was
// saved when it answered, not a notice per file to tap away.
TEST(FileRewriter, FilesWaitingOnOneDiskAreToldOfTogether) {
    TempDataDir dir;
    VirtualScheduler scheduler;
    UserNotices::instance().take();
    StuckDisk disk;
    FileRewriter prefs(dir.file("prefs.json"), [] { return QByteArray("{}"); });
    FileRewriter presets(dir.file("presets.json"), [] { return QByteArray("{}"); });
    prefs.scheduleWrite();
    ASSERT_TRUE(disk.waitForWrite());
    scheduler.advance(FileRewriter::kSlowWriteMs);
    // Scheduled after prefs has waited its full time and its warning is due. The presets then wait
    // equally long behind the same disk, and the count below shows that this adds no second
    // warning.
    presets.scheduleWrite();
    QCoreApplication::processEvents();
    scheduler.advance(FileRewriter::kSlowWriteMs);
    EXPECT_EQ(UserNotices::instance().take().size(), 1u);
    disk.release();
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    const auto notices = UserNotices::instance().take();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text,
              "The disk answered: the preset library and the settings file are saved.");
}

// The size told must read as over the limit: "16.0 MiB, over the 16 MiB" said nothing.
TEST(FileRewriter, ASizeOverTheLimitIsToldAsOverIt) {
    constexpr qint64 MiB = 1024 * 1024;
    // While the total would round to the limit, the excess is told instead: 16 MiB + 50 KiB is
    // about 16.05 MiB, which one decimal shows as 16.0, so the text says 50.0 KiB over. MiB / 10 +
    // 1 is 104858 bytes, just above a tenth of a MiB, so the total can be told as 16.1 MiB. Limits
    // below 1 MiB follow the same pattern in KiB.
    const struct {
        qint64 size, limit;
        const char* said;
    } rows[] = {
        {16 * MiB, 16 * MiB, ""},
        {16 * MiB + 1, 16 * MiB, "it would be 1 byte over the 16 MiB it can hold"},
        {16 * MiB + 120, 16 * MiB, "it would be 120 bytes over the 16 MiB it can hold"},
        {16 * MiB + 50 * 1024, 16 * MiB, "it would be 50.0 KiB over the 16 MiB it can hold"},
        {16 * MiB + MiB / 10 + 1, 16 * MiB, "it would be 16.1 MiB, over the 16 MiB it can hold"},
        {18 * MiB, 16 * MiB, "it would be 18.0 MiB, over the 16 MiB it can hold"},
        {64 * 1024 + 10, 64 * 1024, "it would be 10 bytes over the 64 KiB it can hold"},
        {66 * 1024, 64 * 1024, "it would be 66.0 KiB, over the 64 KiB it can hold"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(FileRewriter::sizeOverLimit(r.size, r.limit), r.said) << r.size;
    // The last two arguments replace the default wording: who the limit belongs to, "it can hold",
    // and the opening, "it would be".
    EXPECT_EQ(FileRewriter::sizeOverLimit(17 * MiB, 16 * MiB, "a restore reads", "it is"),
              "it is 17.0 MiB, over the 16 MiB a restore reads");
}

TEST(FileRewriter, SetAsideRenamesTheFileInItsFolderAndTellsTheUser) {
    TempDataDir dir;
    DebugConsole::instance().clear();
    UserNotices::instance().take();
    const QString path = dir.file("prefs.json");
    writeFileBytes(path, "{broken");
    const QString moved = FileRewriter::setAside(path, "invalid JSON", "The settings file");
    ASSERT_FALSE(moved.isEmpty());
    EXPECT_TRUE(moved.startsWith(path + ".unreadable-"));
    EXPECT_EQ(readFileBytes(moved), "{broken");
    EXPECT_FALSE(QFile::exists(path));
    // A path is held only when its file could not be moved away. After a successful move, the path
    // is free to be written again.
    EXPECT_FALSE(FileRewriter::isHeld(path));
    const auto told = UserNotices::instance().take();
    ASSERT_EQ(told.size(), 1u);
    // The zero-width spaces, U+200B, are taken out first, because the text carries them in places
    // where the plain file name has none.
    EXPECT_EQ(
        QString(told[0].text).remove(QChar(0x200B)),
        "The settings file could not be read. It was kept as " + QFileInfo(moved).fileName() + ".");

    // A second file within the same second gets a name of its own.
    writeFileBytes(path, "{again");
    const QString second = FileRewriter::setAside(path, "invalid JSON", "The settings file");
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(second, moved);
    // Both moved files are read back, since a reused name would have replaced the first one's
    // bytes with the second's.
    EXPECT_EQ(readFileBytes(moved), "{broken");
    EXPECT_EQ(readFileBytes(second), "{again");

    // With no file there is nothing to move, and the empty result is the same as for a failed
    // rename.
    EXPECT_TRUE(FileRewriter::setAside(dir.file("missing.json"), "x", "y").isEmpty());
    UserNotices::instance().take();
}

TEST(FileRewriter, AFileThatCouldNotBeSetAsideIsNeverWrittenButOthersAre) {
    TempDataDir dir;
    UserNotices::instance().take();
    const QString held = dir.file("held.json");
    writeFileBytes(held, "{broken");
    // The hook stands in for the rename and returns the reason for its failure, so setAside has to
    // leave the file where it is.
    FileRewriter::setRenamerForTests(
        [](const QString&, const QString&) { return QStringLiteral("Read-only file system"); });
    EXPECT_TRUE(FileRewriter::setAside(held, "invalid JSON", "The library").isEmpty());
    // The real rename is back before any write is scheduled. What protects held.json below is
    // therefore the hold on its path and not the failing hook, and other.json can be written
    // normally.
    FileRewriter::setRenamerForTests(nullptr);
    EXPECT_TRUE(FileRewriter::isHeld(held));

    // Created after the path was put on hold, and still bound by it: the hold belongs to the path,
    // not to a FileRewriter object.
    FileRewriter heldWriter(held, [] { return QByteArray("{}"); });
    FileRewriter otherWriter(dir.file("other.json"), [] { return QByteArray("{}"); });
    std::vector<bool> outcomes;
    heldWriter.scheduleWrite([&](bool ok) { outcomes.push_back(ok); });
    otherWriter.scheduleWrite([&](bool ok) { outcomes.push_back(ok); });
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_EQ(outcomes, (std::vector<bool>{true, true})) << "the change lives on in memory";
    EXPECT_EQ(readFileBytes(held), "{broken");
    EXPECT_EQ(readFileBytes(dir.file("other.json")), "{}");
    // The hold would otherwise outlive this test, as it is kept for the whole process.
    FileRewriter::releaseHeldForTests();
    UserNotices::instance().take();
}

// The rename over the target keeps what the user set up around the file.
TEST(FileRewriter, ARewriteKeepsTheFilesPermissionsAndALinkStaysALink) {
    TempDataDir dir;
    const QString plain = dir.file("plain.json");
    writeFileBytes(plain, "old");
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(plain, mode));
    EXPECT_EQ(FileRewriter::writeAtomically(plain, "new"), "");
    EXPECT_EQ(readFileBytes(plain), "new");
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // permissions() also reports what the current user may do, in flags of their own. The mask
    // keeps just the nine owner, group and other bits, so they can be compared with the mode that
    // was set.
    EXPECT_EQ(QFile::permissions(plain) & everyone, mode);

    QDir().mkpath(dir.file("elsewhere"));
    const QString target = dir.file("elsewhere/presets.json");
    writeFileBytes(target, "old");
    const QString link = dir.file("presets.json");
    ASSERT_TRUE(QFile::link(target, link));
    // The new content has to go to the link's target. A rename over the link's own path would put
    // a plain file in its place and leave the target with the old bytes.
    EXPECT_EQ(FileRewriter::writeAtomically(link, "new"), "");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFileBytes(target), "new");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 2)
        << "no temporary file left: the plain file and the link";
}

// Through a link that leads nowhere (its disk not mounted) a write made the target's
// folders and wrote there, or under the empty mount point on the root disk. It is
// refused, with where the link leads, and not tried again by itself: what the program
// holds may never have been read from that target.
TEST(FileRewriter, AWriteThroughALinkToWhatIsNotThereIsRefusedAndMakesNoFolder) {
    TempDataDir dir;
    VirtualScheduler scheduler;
    UserNotices::instance().take();
    QDir().mkpath(dir.file("mnt"));
    // Three ways for a target to be absent: its top folder does not exist, only the file is
    // missing from an existing folder, or a folder below an existing one is missing.
    for (const char* to :
         {"disk/Tonewell/prefs.json", "mnt/prefs.json", "mnt/Tonewell/prefs.json"}) {
        SCOPED_TRACE(to);
        const QString target = dir.file(to);
        const QString link = dir.file("prefs.json");
        // Clears the link of the previous pass, because QFile::link does not replace an existing
        // name.
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(target, link));
        EXPECT_EQ(FileRewriter::absentLinkTarget(link), target);
        EXPECT_EQ(FileRewriter::writeAtomically(link, "new"),
                  "it is a link to " + target + ", which is not there");
        // Counts the encoder's runs. It stays at 1 after the retry time has passed, which shows
        // that no second attempt was made.
        int writes = 0;
        // Left empty until the callback runs, so a callback that never came is not mistaken for
        // one that reported false.
        std::optional<bool> result;
        {
            FileRewriter rw(link, [&] {
                ++writes;
                return QByteArray("{}");
            });
            rw.scheduleWrite([&](bool ok) { result = ok; });
            ASSERT_TRUE(FileRewriter::waitAllIdle());
            EXPECT_EQ(result, false);
            EXPECT_FALSE(rw.unsaved()) << "nothing to try again by itself";
            scheduler.advance(FileRewriter::kRetryMs);
            ASSERT_TRUE(FileRewriter::waitAllIdle());
            EXPECT_EQ(writes, 1);
        }
        EXPECT_FALSE(QFileInfo::exists(dir.file("disk")));
        EXPECT_TRUE(QDir(dir.file("mnt")).isEmpty());
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        QCoreApplication::processEvents();
        const auto notices = UserNotices::instance().take();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_TRUE(notices[0].text.contains(target)) << notices[0].text.toStdString();
    }
    // An empty answer covers two cases: a path where there is no link at all, and, below, a link
    // whose target exists.
    EXPECT_EQ(FileRewriter::absentLinkTarget(dir.file("nothing.json")), "");
    writeFileBytes(dir.file("mnt/there.json"), "{}");
    ASSERT_TRUE(QFile::link(dir.file("mnt/there.json"), dir.file("there.json")));
    EXPECT_EQ(FileRewriter::absentLinkTarget(dir.file("there.json")), "");
    QFile::remove(dir.file("mnt/there.json"));
}

// At exit: a change queued behind the write in flight is written too, and a write that
// hangs does not keep the program from ending.
TEST(FileRewriter, WaitingForTheWritesAtExitTakesTheQueuedOneAndIsBounded) {
    TempDataDir dir;
    DebugConsole::instance().clear();
    // Holds the worker inside the content builder until the test sets it, which plays a write that
    // hangs.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    QByteArray state = "first";
    // The outer function copies the state when a write starts, and the function it returns builds
    // the bytes later. The first write thus keeps "first" even though state changes while it is
    // blocked.
    FileRewriter slow(FileRewriter::Deferred{}, dir.file("slow.json"),
                      [&state, released]() -> std::function<QByteArray()> {
                          return [bytes = state, released] {
                              released.wait();
                              return bytes;
                          };
                      });
    slow.scheduleWrite();
    // This turn of the loop lets the first write take its snapshot. Without it, both requests
    // could be served by one write of "second", and nothing would be queued behind a write in
    // flight.
    QCoreApplication::processEvents();  // the first write is on its way
    state = "second";
    slow.scheduleWrite();
    // Gives up after 50 ms, told as 0.05 s in the console line below. The writes are not dropped:
    // the same call succeeds once the builder is released.
    EXPECT_FALSE(FileRewriter::finishAllWrites(50));
    QCoreApplication::processEvents();
    EXPECT_TRUE(DebugConsole::instance().text().contains(
        "Quitting after 0.05 s without finishing the writes of " + dir.file("slow.json")))
        << DebugConsole::instance().text().toStdString();
    // The shared future stays ready once set, so the queued write passes its own wait at once and
    // the file ends with "second".
    release.set_value();
    EXPECT_TRUE(FileRewriter::finishAllWrites(10000));
    EXPECT_EQ(readFileBytes(dir.file("slow.json")), "second");
}

TEST(FileRewriter, DeferredContentIsTakenOnTheEventLoopAndBuiltOnTheWorker) {
    TempDataDir dir;
    int state = 0;
    QThread* builtOn = nullptr;
    FileRewriter rw(
        FileRewriter::Deferred{}, dir.file("big.json"), [&]() -> std::function<QByteArray()> {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            const int taken = state;  // the snapshot, not the live state, goes to the file
            return [taken, &builtOn]() {
                builtOn = QThread::currentThread();
                return QByteArray::number(taken);
            };
        });
    for (int i = 1; i <= 50; ++i) {
        state = i;
        rw.scheduleWrite();
    }
    // builtOn and the file are looked at only after this wait, when the worker has finished with
    // both.
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_EQ(readAll(dir.file("big.json")), "50");
    EXPECT_NE(builtOn, QCoreApplication::instance()->thread());
}

// At quit the user is told what the files lack: a file whose write does not end (a disk
// that does not answer) with the change queued behind it, and one whose write failed, each
// with how many changes and since when; a file that was written is not named.
TEST(FileRewriter, AtQuitTheChangesTheFilesLackAreNamedWithTheirCountAndTime) {
    TempDataDir dir;
    VirtualScheduler scheduler;
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    // Gives each file its own fate by name: presets.json blocks until the promise is set,
    // prefs.json fails with a reason, and tracks.json is really written.
    FileRewriter::setWriterForTests([answered](const QString& path, const QByteArray& bytes) {
        if (path.endsWith("presets.json")) answered.wait();
        if (path.endsWith("prefs.json")) return QStringLiteral("No space left on device");
        return FileRewriter::writeAtomically(path, bytes);
    });
    FileRewriter library(dir.file("presets.json"), [] { return QByteArray("{}"); });
    FileRewriter prefs(dir.file("prefs.json"), [] { return QByteArray("{}"); });
    FileRewriter tracks(dir.file("tracks.json"), [] { return QByteArray("[]"); });
    // A second early, to leave some slack for the comparison with the recorded times further down.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    library.scheduleWrite();
    prefs.scheduleWrite();
    tracks.scheduleWrite();
    // Waits for these two files by name, because the library's write is still blocked and waiting
    // for all files could not succeed.
    ASSERT_TRUE(spinUntil([&] { return !prefs.busy() && !tracks.busy(); }));
    library.scheduleWrite();  // behind the write that does not end
    prefs.scheduleWrite();    // fails again
    ASSERT_TRUE(spinUntil([&] { return !prefs.busy(); }));

    bool waited = false;
    // The 9000 ms run on the virtual scheduler. The callback comes when all is written or when the
    // time is up, whichever is first, and here the blocked library leaves only the second.
    FileRewriter::whenAllWritten(9000, [&] { waited = true; });
    scheduler.advance(8999);
    QCoreApplication::processEvents();
    EXPECT_FALSE(waited) << "the write in flight may still end";
    scheduler.advance(1);
    EXPECT_TRUE(waited) << "the quit's time is up";
    ASSERT_TRUE(spinUntil([&] { return !prefs.busy(); })) << "its last try at quit";

    const std::vector<FileRewriter::Unwritten> lacking = FileRewriter::unwritten();
    ASSERT_EQ(lacking.size(), 2u);
    // The settings come first although the library was scheduled before them. The checks below and
    // the sentence built by unwrittenText depend on that order.
    const FileRewriter::Unwritten& p = lacking[0];
    const FileRewriter::Unwritten& l = lacking[1];
    EXPECT_EQ(p.path, dir.file("prefs.json"));
    // Counts requested changes, not attempts: two scheduleWrite calls and a further try at quit
    // still make 2.
    EXPECT_EQ(p.changes, 2) << "the failed write's change and the one after it, tried at quit";
    EXPECT_EQ(p.error, "No space left on device");
    EXPECT_EQ(l.path, dir.file("presets.json"));
    EXPECT_EQ(l.changes, 2);
    EXPECT_EQ(l.error, "") << "still being written";
    for (const auto& u : lacking) {
        EXPECT_GE(u.since, before);
        EXPECT_LE(u.since, QDateTime::currentDateTime());
    }
    // An entry without an error is worded as a disk that did not answer, while one with an error
    // shows the system's reason.
    EXPECT_EQ(FileRewriter::unwrittenText(lacking),
              QStringLiteral("These changes could not be written: the settings file (2 changes "
                             "since %1; No space left on device) and the preset library (2 "
                             "changes since %2; the disk did not answer).")
                  .arg(p.since.toString("HH:mm:ss"), l.since.toString("HH:mm:ss")));

    // The disk answers: the wait ends with the write, and the library lacks nothing.
    FileRewriter::setWriterForTests([](const QString& path, const QByteArray& bytes) {
        return FileRewriter::writeAtomically(path, bytes);
    });
    // Frees the library's first write, which has been waiting on this promise, and lets the change
    // queued behind it follow. The replaced writer matters for prefs.json, which the earlier one
    // would have refused again.
    answer.set_value();
    waited = false;
    FileRewriter::whenAllWritten(9000, [&] { waited = true; });
    ASSERT_TRUE(spinUntil([&] { return waited; }));
    EXPECT_TRUE(FileRewriter::unwritten().empty()) << "the settings were tried again and went";
    FileRewriter::setWriterForTests(nullptr);
}

// A quit the busy event loop cannot take ends the program at once only while nothing is
// owed a file: a change asked for, on its way, failed, or held until its file is read.
TEST(FileRewriter, NothingIsOwedOnlyOnceEveryChangeIsOnDisk) {
    TempDataDir dir;
    // nothingOwed looks at the whole process, so work left from elsewhere would spoil the checks
    // below. Both conditions are made sure of first.
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    ASSERT_TRUE(FileRewriter::nothingOwed());
    {
        StuckDisk disk;
        FileRewriter rw(dir.file("presets.json"), [] { return QByteArray("{}"); });
        rw.scheduleWrite();
        EXPECT_FALSE(FileRewriter::nothingOwed()) << "asked for";
        ASSERT_TRUE(disk.waitForWrite());
        EXPECT_FALSE(FileRewriter::nothingOwed()) << "on its way";
        // Releasing with a reason makes the write fail, so the change stays owed even though the
        // rewriter is no longer busy.
        disk.release("No space left on device");
        ASSERT_TRUE(spinUntil([&] { return !rw.busy(); }));
        EXPECT_FALSE(FileRewriter::nothingOwed()) << "failed";
    }
    EXPECT_TRUE(FileRewriter::nothingOwed()) << "a file that is gone is owed nothing";
    FileRewriter rw(dir.file("presets.json"), [] { return QByteArray("{}"); });
    rw.scheduleWrite();
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    EXPECT_TRUE(FileRewriter::nothingOwed()) << "written";
    // Adds to a count of changes that wait for their file to be read, and the -1 below takes the
    // change off again. The two have to balance, as a change left in the count keeps nothingOwed
    // false.
    FileRewriter::noteChangesAwaitingRead(1);
    EXPECT_FALSE(FileRewriter::nothingOwed()) << "held until the file is read";
    FileRewriter::noteChangesAwaitingRead(-1);
    EXPECT_TRUE(FileRewriter::nothingOwed());
}
