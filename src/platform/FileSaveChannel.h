#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "platform/ChannelReply.h"

// One request of the save-file dialog, with the fields in the order the dialog takes
// them.
struct SaveFileRequest {
    QString mime;     // "application/octet-stream" for text, "image/png" for images
    QString name;     // the file name proposed to the user
    QByteArray data;  // the content (UTF-8 for text)
    bool byteArray;   // true when data is bytes rather than text
};

// The platform's save-file dialog: asks the user where to save, proposing the name, and
// writes the data there. The reply's value is the dialog's answer text (empty when the
// user cancelled); callers ignore it.
class FileSaveChannel {
public:
    using Reply = ChannelReply<QString>;
    virtual ~FileSaveChannel() = default;
    virtual void saveFile(const SaveFileRequest& request,
                          std::function<void(const Reply&)> done) = 0;

    // The dialog in use; without one installed every save fails as a platform error.
    static FileSaveChannel& instance();
    // Installs c (not owned); nullptr removes it.
    static void setInstance(FileSaveChannel* c);
};
