#include <gtest/gtest.h>

#if defined(TONEWELL_WIDGET_TESTS)
#include <QApplication>
using TestApplication = QApplication;
#else
// The core's tests link no widgets.
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/PlatformUtils.h"
#include "platform/RuntimeModules.h"
#include "platform/UserNotices.h"
#include "utilities/DebugPrint.h"

namespace {
// Notices an earlier test's damaged files left for the window would show in the next
// test's window.
class DropUserNotices : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { UserNotices::instance().take(); }
};
}  // namespace

// Every test process gets its own home and data folders, so no test can reach the
// user's real library or preferences.
int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home.path() + "/runtime").toUtf8());
    QDir().mkpath(home.path() + "/runtime");
    QFile::setPermissions(home.path() + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    DebugConsole::setEchoToStderr(qEnvironmentVariableIsSet("TONEWELL_TEST_VERBOSE"));

    TestApplication app(argc, argv);
    TestApplication::setApplicationName(QStringLiteral("Tonewell"));
    // The test programs lie apart from the program and its modules.
    RuntimeModules::setFolderForTests(QStringLiteral(TONEWELL_MODULE_FOLDER));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DropUserNotices);
    return RUN_ALL_TESTS();
}
