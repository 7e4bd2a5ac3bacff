#include "platform/PlatformUtils.h"

#include <QDir>
#include <QStandardPaths>

namespace {
bool g_overridden = false;
std::optional<QString> g_override;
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
        if (!g_override || g_override->isEmpty()) return std::nullopt;
        dir = *g_override;
    } else {
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (dir.isEmpty()) return std::nullopt;
    }
    if (!QDir().mkpath(dir)) return std::nullopt;
    return dir;
}

void PlatformUtils::setAppDataDirectoryForTests(const std::optional<QString>& dir) {
    g_overridden = true;
    g_override = dir;
}

void PlatformUtils::clearAppDataDirectoryOverride() {
    g_overridden = false;
    g_override.reset();
}

QString PlatformUtils::appVersion() {
    return QStringLiteral(TONEWELL_VERSION);
}
