#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardPaths>

#include "platform/RuntimeModules.h"

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    // The page benchmarks build widgets; they need no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tonewell"));
    // The benchmark program lies apart from the program and its modules.
    RuntimeModules::setFolderForTests(QStringLiteral(TONEWELL_MODULE_FOLDER));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
