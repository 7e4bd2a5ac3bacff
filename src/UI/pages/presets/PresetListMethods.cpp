#include "UI/pages/presets/PresetListMethods.h"

#include "UI/widgets/common/SnackBar.h"
#include "platform/FileSaver.h"
#include "platform/PresetsStorage.h"
#include "utilities/DebugPrint.h"

namespace {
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
    const std::optional<QString> text = library.presetToJson(category->name(), preset.name());
    if (!text) return;
    FileSaver::saveFileString(backupFileName(preset.name()), *text,
                              SnackBar::failureReporter(context));
}

void PresetListMethods::exportQR(const Json& preset, QWidget* context) {
    if (const ExportQRHandler& handler = qrHandler()) {
        handler(preset, context);
        return;
    }
    debugPrint(QStringLiteral("QR export of a stored preset is not available"));
}

void PresetListMethods::setExportQRHandler(ExportQRHandler handler) {
    qrHandler() = std::move(handler);
}
