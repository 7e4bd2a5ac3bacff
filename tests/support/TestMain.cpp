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
#include "utilities/DebugPrint.h"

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
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
