#pragma once

#include <QTemporaryDir>

#include "platform/PlatformUtils.h"

// Points the application-support folder at a fresh temporary folder for one test.
class TempDataDir {
public:
    TempDataDir() { PlatformUtils::setAppDataDirectoryForTests(_dir.path()); }
    ~TempDataDir() { PlatformUtils::clearAppDataDirectoryOverride(); }
    QString path() const { return _dir.path(); }
    QString file(const QString& name) const { return _dir.filePath(name); }

private:
    QTemporaryDir _dir;
};
