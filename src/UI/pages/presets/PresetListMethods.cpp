/*
 * Turns a stored preset into a backup file or hands it to the QR card. A backup goes from
 * exportPreset(), which fetches the text from the library, to saveBackup(), which checks its size
 * and then passes it to FileSaver. The QR path runs through one handler shared by the whole
 * program.
 */
#include "UI/pages/presets/PresetListMethods.h"

#include "UI/widgets/common/SnackBar.h"
#include "platform/FileSaver.h"
#include "platform/PresetsStorage.h"
#include "utilities/DebugPrint.h"

namespace {
// A function-local static is built at its first use, so a handler can be installed at any point of
// start-up.
PresetListMethods::ExportQRHandler& qrHandler() {
    static PresetListMethods::ExportQRHandler handler;
    return handler;
}
}  // namespace

QString PresetListMethods::backupFileName(const QString& name) {
    return safeFileName(name, QStringLiteral("Backup"), QLatin1String(backupExtension));
}

void PresetListMethods::exportPreset(const StoredPreset& preset, QWidget* context) {
    PresetsStorage& library = PresetsStorage::instance();
    const PresetCategory* category = library.findCategoryOfPreset(preset);
    if (!category) return;
    // The library looks the text up by names, so the category that holds the preset has to be
    // found first.
    const std::optional<QString> text = library.presetToJson(category->name(), preset.name());
    if (!text) return;
    saveBackup(backupFileName(preset.name()), *text, context);
}

void PresetListMethods::saveBackup(const QString& fileName, const QString& text, QWidget* context,
                                   const QString& smaller) {
    // A file its own restore refuses would look like a backup and hold nothing.
    if (const QString why = PresetsStorage::backupOverLimitReason(text); !why.isEmpty()) {
        debugPrint(QStringLiteral("Backup %1 not saved: %2").arg(fileName, why));
        // No space stands between the two parts, so smaller has to begin with its own.
        SnackBar::show(context, QStringLiteral("Backup not saved: %1.%2").arg(why, smaller),
                       SnackBar::Kind::Error);
        return;
    }
    FileSaver::saveFileString(fileName, text, SnackBar::failureReporter(context));
}

void PresetListMethods::exportQR(const Json& preset, QWidget* context) {
    if (const ExportQRHandler& handler = qrHandler()) {
        handler(preset, context);
        return;
    }
    debugPrint(QStringLiteral("QR export of a stored preset is not available"));
}

void PresetListMethods::setExportQRHandler(ExportQRHandler handler) {
    // Replaces the earlier handler; an empty one brings back the debug line.
    qrHandler() = std::move(handler);
}
