#include "platform/RuntimeModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <memory>
#include <mutex>

// The build sets it from the install layout, so the two cannot drift apart.
#ifndef TONEWELL_MODULE_DIR_FROM_BIN
#error "TONEWELL_MODULE_DIR_FROM_BIN must name the module folder relative to the program's"
#endif

namespace {

std::mutex& modulesMutex() {
    static std::mutex m;
    return m;
}

QString& testFolder() {
    static QString folder;
    return folder;
}

}  // namespace

QString RuntimeModules::path(const QString& fileName) {
    {
        std::lock_guard<std::mutex> lock(modulesMutex());
        if (!testFolder().isEmpty()) return QDir(testFolder()).filePath(fileName);
    }
    return path(fileName, QCoreApplication::applicationDirPath());
}

QString RuntimeModules::path(const QString& fileName, const QString& executableDir) {
    const QDir programDir(executableDir);
    const QString beside = programDir.filePath(fileName);
    if (QFileInfo::exists(beside)) return beside;
    return QDir::cleanPath(
        programDir.filePath(QStringLiteral(TONEWELL_MODULE_DIR_FROM_BIN "/") + fileName));
}

QFunctionPointer RuntimeModules::resolve(const QString& path, const char* symbol,
                                         const QString& what, QString* problem) {
    if (!QFileInfo::exists(path)) {
        if (problem) *problem = what + QStringLiteral(" module not found: ") + path;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(modulesMutex());
    // Never unloaded, so never deleted either: the table itself stays to the end of the
    // process, after the static destructors (a module's thread may still run then).
    static auto* loaded = new QHash<QString, QLibrary*>();
    QLibrary*& library = (*loaded)[path];
    if (!library) library = new QLibrary(path);
    const QFunctionPointer fn = library->resolve(symbol);
    if (!fn && problem)
        *problem = what + QStringLiteral(" module not usable: ") + library->errorString();
    return fn;
}

void RuntimeModules::setFolderForTests(const QString& folder) {
    std::lock_guard<std::mutex> lock(modulesMutex());
    testFolder() = folder;
}
