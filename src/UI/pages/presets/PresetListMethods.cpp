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
    QString kept;
    kept.reserve(name.size());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u == u'/' || u == u'\\' || u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0)) continue;
        kept.append(c);
    }
    // A leading dot hides the file (and "." or ".." name folders); blanks around the
    // name only confuse.
    kept = kept.trimmed();
    while (kept.startsWith(QLatin1Char('.'))) kept = kept.mid(1).trimmed();
    if (kept.size() > maxBackupNameLength) {
        int cut = maxBackupNameLength;
        // Never split a character made of two UTF-16 units.
        if (kept.at(cut - 1).isHighSurrogate()) --cut;
        kept = kept.left(cut).trimmed();
    }
    if (kept.isEmpty()) kept = QStringLiteral("Backup");
    return kept + QLatin1String(backupExtension);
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
