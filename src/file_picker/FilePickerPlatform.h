#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/ChannelReply.h"

// The platform's open-file dialog: lets the user choose a file and answers with its
// bytes, or with none when the user chose nothing.
class FilePickerPlatform {
public:
    using Reply = ChannelReply<QByteArray>;
    // Reading stops after this many bytes, so a huge file never fills memory; readers
    // refuse a file that reaches it.
    static constexpr qint64 kMaxReadBytes = 16 * 1024 * 1024 + 1;
    // Why a file of size bytes is not read ("the file is 40.0 MiB, over the 16 MiB that
    // can be opened"); empty when it can be.
    static QString tooLarge(qint64 size);

    virtual ~FilePickerPlatform() = default;
    virtual void readFile(std::function<void(const Reply&)> done) = 0;
    // The same for a picture; dialogs that can offer image types override it.
    virtual void readImageFile(std::function<void(const Reply&)> done) {
        readFile(std::move(done));
    }
    // Lets the user choose files, several at once, offering the types of nameFilters
    // ("Audio (*.mp3 *.ogg)"); answers with their paths, none when the user chose nothing.
    // A platform without such a dialog says so.
    using PathsReply = ChannelReply<QStringList>;
    virtual void chooseFiles(const QStringList& nameFilters,
                             std::function<void(const PathsReply&)> done);

    // The dialog in use; without one installed every read fails as a platform error.
    static FilePickerPlatform& instance();
    // Installs p (not owned); nullptr removes it.
    static void setInstance(FilePickerPlatform* p);
};
