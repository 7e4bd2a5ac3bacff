#pragma once

#include <QString>
#include <functional>

#include "utilities/Json.h"
#include "utilities/SafeFileName.h"

class QWidget;
class StoredPreset;

// The backup and QR actions of one stored preset, shared by the preset rows' menu.
class PresetListMethods {
public:
    static constexpr const char* backupExtension = ".nuxpreset";
    // Longest name part of a suggested backup file name, in characters.
    static constexpr int maxBackupNameLength = maxSafeNameLength;

    // A file name to suggest for a backup of name: the name made safe (safeFileName),
    // "Backup" when nothing is left, always followed by ".nuxpreset".
    static QString backupFileName(const QString& name);

    // Saves the preset's backup text through the save dialog; a preset that is no
    // longer in the library does nothing.
    static void exportPreset(const StoredPreset& preset, QWidget* context);
    // Saves a backup text through the save dialog, unless a restore would refuse it for
    // its size: then nothing is saved and the window says why, followed by smaller (a
    // hint at a backup that fits, or empty).
    static void saveBackup(const QString& fileName, const QString& text, QWidget* context,
                           const QString& smaller = {});

    // Shows the preset's QR card. The QR card dialog installs the handler; without one
    // the entry only prints a debug line.
    static void exportQR(const Json& preset, QWidget* context);
    using ExportQRHandler = std::function<void(const Json& preset, QWidget* context)>;
    static void setExportQRHandler(ExportQRHandler handler);
};
