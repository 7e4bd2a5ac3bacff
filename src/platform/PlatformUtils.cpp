#include "platform/PlatformUtils.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <atomic>
#include <cerrno>
#include <system_error>

#include "platform/DataFolderGate.h"
#include "platform/UserNotices.h"
#include "utilities/DebugPrint.h"
#include "utilities/Wording.h"

namespace {
bool g_overridden = false;
std::optional<QString> g_override;
std::atomic<bool> g_toldNoFolder{false};

// Why dir cannot be made: a part of its path that is a file, or the system's reason.
QString whyNoFolder(const QString& dir) {
    if (dir.isEmpty()) return QStringLiteral("the system names no folder for it");
    QFileInfo at(dir);
    while (!at.exists() && !at.isRoot() && at.absolutePath() != at.absoluteFilePath())
        at = QFileInfo(at.absolutePath());
    if (at.exists() && !at.isDir())
        return QStringLiteral("%1 is a file, not a folder").arg(at.absoluteFilePath());
    errno = 0;
    const int error = ::mkdir(QFile::encodeName(dir).constData(), 0700) == 0 ? 0 : errno;
    return QStringLiteral("%1 cannot be made: %2").arg(dir, systemReason(error));
}

// Once per run, whichever store asks first: the stores then keep what they hold in
// memory and nothing is written anywhere else.
void tellNoFolder(const QString& dir) {
    if (g_toldNoFolder.exchange(true)) return;
    const QString why = whyNoFolder(dir);
    debugPrint(QStringLiteral("No application data folder (%1); nothing is saved").arg(why));
    UserNotices::instance().post(
        QStringLiteral("Nothing will be saved during this run: the data folder is missing (%1). "
                       "Settings, presets and tracks last until quit.")
            .arg(why),
        UserNotices::Kind::Error);
}
}  // namespace

const QStringList& PlatformUtils::dataFileNames() {
    static const QStringList names = {
        QStringLiteral("prefs.json"),           QStringLiteral("presets.json"),
        QStringLiteral("tracks.json"),          QStringLiteral("setlists.json"),
        QStringLiteral("midicontrollers.json"),
    };
    return names;
}

std::optional<QString> PlatformUtils::getAppDataDirectory() {
    QString dir;
    if (g_overridden) {
        // Tests without a folder say so on purpose.
        if (!g_override || g_override->isEmpty()) return std::nullopt;
        dir = *g_override;
    } else {
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    // Before the folder's lock is held nothing touches the disk: there the folder may not
    // answer. What a store makes of the path waits for the gate to open.
    if (!DataFolderGate::isOpen()) {
        if (dir.isEmpty()) return std::nullopt;
        return dir;
    }
    if (dir.isEmpty() || !QDir().mkpath(dir)) {
        tellNoFolder(dir);
        return std::nullopt;
    }
    return dir;
}

void PlatformUtils::setAppDataDirectoryForTests(const std::optional<QString>& dir) {
    g_overridden = true;
    g_override = dir;
}

void PlatformUtils::clearAppDataDirectoryOverride() {
    g_overridden = false;
    g_override.reset();
    g_toldNoFolder = false;
}

QString PlatformUtils::appVersion() {
    return QStringLiteral(TONEWELL_VERSION);
}
