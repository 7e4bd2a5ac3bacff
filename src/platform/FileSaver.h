#pragma once

#include <QByteArray>
#include <QString>

#include "utilities/Async.h"

// Saves a backup text or an image through the platform's save-file dialog.
// Both complete with the dialog's answer text; a platform failure becomes
// "Error saving file" followed by the platform's reason, any other error passes through
// as it is.
class FileSaver {
public:
    static void saveFileString(const QString& fileName, const QString& text,
                               ResultCallback<QString> done = {});
    static void saveFile(const QString& name, const QByteArray& bytes,
                         ResultCallback<QString> done = {});
};
