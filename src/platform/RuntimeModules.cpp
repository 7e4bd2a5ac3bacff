#include "platform/RuntimeModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// The build sets it from the install layout, so the two cannot drift apart.
#ifndef TONEWELL_MODULE_DIR_FROM_BIN
#error "TONEWELL_MODULE_DIR_FROM_BIN must name the module folder relative to the program's"
#endif

QString RuntimeModules::path(const QString& fileName) {
    return path(fileName, QCoreApplication::applicationDirPath());
}

QString RuntimeModules::path(const QString& fileName, const QString& executableDir) {
    const QDir programDir(executableDir);
    const QString beside = programDir.filePath(fileName);
    if (QFileInfo::exists(beside)) return beside;
    return QDir::cleanPath(
        programDir.filePath(QStringLiteral(TONEWELL_MODULE_DIR_FROM_BIN "/") + fileName));
}
