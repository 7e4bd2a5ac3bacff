#include "file_picker/FilePicker.h"

#include "file_picker/FilePickerPlatform.h"

void FilePicker::readFile(ResultCallback<std::optional<QByteArray>> done) {
    FilePickerPlatform::instance().readFile([done](const FilePickerPlatform::Reply& reply) {
        if (!done) return;
        if (!reply.ok()) {
            done(Result<std::optional<QByteArray>>::failure(
                reply.message.isEmpty() ? QStringLiteral("Unknown error") : reply.message));
            return;
        }
        done(Result<std::optional<QByteArray>>::success(reply.value));
    });
}
