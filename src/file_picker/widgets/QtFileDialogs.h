#pragma once

#include <QObject>
#include <QStringList>

#include "file_picker/FilePickerPlatform.h"
#include "platform/FileSaveChannel.h"

// The desktop's save and open dialogs (QFileDialog). Files are written and read on a
// worker thread; the dialogs never block the event loop.
class QtFileDialogs final : public QObject, public FileSaveChannel, public FilePickerPlatform {
    Q_OBJECT
public:
    // Makes the one instance and installs it as both dialogs.
    static void install();

    void saveFile(const SaveFileRequest& request,
                  std::function<void(const FileSaveChannel::Reply&)> done) override;
    void readFile(std::function<void(const FilePickerPlatform::Reply&)> done) override;
    void readImageFile(std::function<void(const FilePickerPlatform::Reply&)> done) override;
    // Starts in the Music folder: songs are kept there or near it.
    void chooseFiles(const QStringList& nameFilters,
                     std::function<void(const PathsReply&)> done) override;

    // The proposed name made a plain name in the dialog's folder: a preset or category
    // called "../x" or "/etc/x" must not send the dialog elsewhere, nor one starting
    // with "." make a hidden file. Separators, control characters and leading dots
    // become "_".
    static QString safeFileName(const QString& name);

private:
    QtFileDialogs() = default;
    void openFile(const QStringList& nameFilters,
                  std::function<void(const FilePickerPlatform::Reply&)> done);
};
