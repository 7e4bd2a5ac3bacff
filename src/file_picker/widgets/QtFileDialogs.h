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

private:
    QtFileDialogs() = default;
    void openFile(const QStringList& nameFilters,
                  std::function<void(const FilePickerPlatform::Reply&)> done);
};
