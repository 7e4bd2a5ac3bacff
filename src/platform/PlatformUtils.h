#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class PlatformUtils {
public:
    // The one folder of every data file ("prefs.json", "presets.json", ...), created on
    // first use. None when the platform gives no writable location. Until the folder's
    // lock is held (DataFolderGate) it is only named, neither made nor looked at.
    static std::optional<QString> getAppDataDirectory();
    // The names of the program's data files in that folder.
    static const QStringList& dataFileNames();

    // Tests point the data folder at a temporary one; an empty text means "no folder".
    static void setAppDataDirectoryForTests(const std::optional<QString>& dir);
    static void clearAppDataDirectoryOverride();

    // The application's version string.
    static QString appVersion();
};
