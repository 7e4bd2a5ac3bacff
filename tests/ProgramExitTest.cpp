// The program itself, started as a user starts it (with a home of its own), ended as the
// session ends it: the files hold every change made before the end.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>
#include <string>

#include "support/DataFiles.h"
#include "utilities/Json.h"

namespace {

constexpr int kGiveUpMs = 60000;

// A library of that many presets whose last one has no uuid: loading gives it one and
// writes the library back at once, as the only change of the run.
QByteArray libraryMissingOneUuid(int presets) {
    std::string file = R"({"Version":2,"Categories":[{"name":"Mine","uuid":"c1","presets":[)";
    const std::string settings(400, 'x');
    for (int i = 0; i < presets; ++i) {
        file += i ? "," : "";
        file += R"({"name":"P)" + std::to_string(i) + R"(","settings":")" + settings + '"';
        if (i + 1 < presets) file += R"(,"uuid":"u)" + std::to_string(i) + '"';
        file += '}';
    }
    file += "]}]}";
    return QByteArray(file.data(), static_cast<qsizetype>(file.size()));
}

class ProgramHome {
public:
    ProgramHome() {
        for (const char* sub : {"data/Tonewell", "config", "cache", "runtime"})
            QDir().mkpath(_dir.filePath(sub));
        QFile::setPermissions(_dir.filePath("runtime"), QFileDevice::ReadOwner |
                                                            QFileDevice::WriteOwner |
                                                            QFileDevice::ExeOwner);
        _env = QProcessEnvironment::systemEnvironment();
        _env.insert("HOME", _dir.path());
        _env.insert("XDG_DATA_HOME", _dir.filePath("data"));
        _env.insert("XDG_CONFIG_HOME", _dir.filePath("config"));
        _env.insert("XDG_CACHE_HOME", _dir.filePath("cache"));
        _env.insert("XDG_RUNTIME_DIR", _dir.filePath("runtime"));
        _env.insert("QT_QPA_PLATFORM", "offscreen");
    }
    QString dataFile(const QString& name) const { return _dir.filePath("data/Tonewell/" + name); }
    const QProcessEnvironment& environment() const { return _env; }

private:
    QTemporaryDir _dir;
    QProcessEnvironment _env;
};

}  // namespace

TEST(ProgramExit, AChangeMadeRightBeforeTheSessionEndsIsInTheFileAfterwards) {
    ProgramHome home;
    const int presets = 10000;  // about 4.5 MB
    const QByteArray library = libraryMissingOneUuid(presets);
    writeFileBytes(home.dataFile("presets.json"), library);

    QProcess program;
    program.setProcessEnvironment(home.environment());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(TONEWELL_PROGRAM_PATH), {});
    ASSERT_TRUE(program.waitForStarted(kGiveUpMs));
    // Printed right before the library's rewrite is queued: the session ends as that
    // write begins.
    const QByteArray changed = "Presets without a unique uuid were given one";
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    while (!output.contains(changed) && clock.elapsed() < kGiveUpMs &&
           program.state() == QProcess::Running) {
        program.waitForReadyRead(20);
        output += program.readAll();
    }
    ASSERT_TRUE(output.contains(changed)) << output.toStdString();
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(kGiveUpMs));
    output += program.readAll();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();

    const Json file = readFileJson(home.dataFile("presets.json"));
    ASSERT_TRUE(file.is_object()) << "the library is whole";
    const Json& written = file["Categories"][0]["presets"];
    ASSERT_EQ(written.size(), static_cast<size_t>(presets));
    EXPECT_TRUE(written.back().contains("uuid")) << "the change reached the file";
    EXPECT_EQ(written.front()["uuid"], "u0");
}

// A second start on the same data folder, however its path is written, ends at once and
// leaves the first's files alone: its clean-up at start would take the first's write in
// progress for one a killed run left, and the first's save would fail.
TEST(ProgramExit, ASecondStartOnTheSameDataFolderAnyHowWrittenEndsAndTouchesNothing) {
    ProgramHome home;
    QProcess first;
    first.setProcessEnvironment(home.environment());
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(QStringLiteral(TONEWELL_PROGRAM_PATH), {});
    ASSERT_TRUE(first.waitForStarted(kGiveUpMs));
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    while (!output.contains("Tonewell window shown") && clock.elapsed() < kGiveUpMs &&
           first.state() == QProcess::Running) {
        first.waitForReadyRead(20);
        output += first.readAll();
    }
    ASSERT_TRUE(output.contains("Tonewell window shown")) << output.toStdString();
    // What the first's write in progress has made so far.
    const QString inProgress = home.dataFile("presets.json.tmp-4fzyo82mvyyn");
    writeFileBytes(inProgress, "{\"Version\":2,");

    const QString data = QFileInfo(home.dataFile("")).absolutePath();
    const QString base = QFileInfo(data).absolutePath();  // the XDG_DATA_HOME of the first
    ASSERT_TRUE(QFile::link(base, base + "-link"));
    // A runtime folder others may read is not the user's own: the socket is not looked
    // for there.
    const QString openRuntime = QFileInfo(base).absolutePath() + "/runtime-0755";
    ASSERT_TRUE(QDir().mkpath(openRuntime));
    const struct {
        const char* name;
        QString dataHome;
        std::optional<QString> runtime;  // none: unset
    } spellings[] = {
        {"a trailing slash", base + "/", home.environment().value("XDG_RUNTIME_DIR")},
        {"a symbolic link", base + "-link", home.environment().value("XDG_RUNTIME_DIR")},
        {"a step up and down", base + "/Tonewell/../../" + QFileInfo(base).fileName(),
         home.environment().value("XDG_RUNTIME_DIR")},
        {"no runtime folder", base, std::nullopt},
        {"a runtime folder others may read", base, openRuntime},
    };
    for (const auto& s : spellings) {
        SCOPED_TRACE(s.name);
        QProcessEnvironment env = home.environment();
        env.insert("XDG_DATA_HOME", s.dataHome);
        if (s.runtime)
            env.insert("XDG_RUNTIME_DIR", *s.runtime);
        else
            env.remove("XDG_RUNTIME_DIR");
        QProcess second;
        second.setProcessEnvironment(env);
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(QStringLiteral(TONEWELL_PROGRAM_PATH), {});
        ASSERT_TRUE(second.waitForStarted(kGiveUpMs));
        const bool ended = second.waitForFinished(kGiveUpMs);
        const QByteArray said = second.readAll();
        ASSERT_TRUE(ended) << said.toStdString();
        EXPECT_EQ(second.exitCode(), 0) << said.toStdString();
        EXPECT_TRUE(said.contains("already running")) << said.toStdString();
        EXPECT_TRUE(QFile::exists(inProgress)) << said.toStdString();
    }

    // A first run that cannot be reached at all: no dialog for a program never shown; the
    // start ends and says why, and its status says it did not start.
    const QStringList sockets = QDir(home.environment().value("XDG_RUNTIME_DIR"))
                                    .entryList({"Tonewell-*.socket"}, QDir::System);
    ASSERT_EQ(sockets.size(), 1);
    ASSERT_TRUE(QFile::remove(home.environment().value("XDG_RUNTIME_DIR") + "/" + sockets[0]));
    QProcess unreachable;
    unreachable.setProcessEnvironment(home.environment());
    unreachable.setProcessChannelMode(QProcess::MergedChannels);
    unreachable.start(QStringLiteral(TONEWELL_PROGRAM_PATH), {});
    ASSERT_TRUE(unreachable.waitForStarted(kGiveUpMs));
    const bool ended = unreachable.waitForFinished(kGiveUpMs);
    const QByteArray said = unreachable.readAll();
    ASSERT_TRUE(ended) << said.toStdString();
    EXPECT_EQ(unreachable.exitCode(), 1) << said.toStdString();
    EXPECT_TRUE(said.contains("its window could not be reached")) << said.toStdString();
    EXPECT_TRUE(QFile::exists(inProgress));

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(kGiveUpMs));
    EXPECT_EQ(first.exitCode(), 0);
}
