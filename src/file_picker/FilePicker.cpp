/*
 * Forwards each file request to the installed FilePickerPlatform and turns its reply into the
 * Result that the caller's callback takes.
 */
#include "file_picker/FilePicker.h"

#include "file_picker/FilePickerPlatform.h"

namespace {

std::function<void(const FilePickerPlatform::Reply&)> answer(
    ResultCallback<std::optional<QByteArray>> done) {
    return [done](const FilePickerPlatform::Reply& reply) {
        if (!done) return;
        // An error reply without text still has to say something, so an empty message becomes
        // "Unknown error".
        if (!reply.ok()) {
            done(Result<std::optional<QByteArray>>::failure(
                reply.message.isEmpty() ? QStringLiteral("Unknown error") : reply.message));
            return;
        }
        done(Result<std::optional<QByteArray>>::success(reply.value));
    };
}

}  // namespace

void FilePicker::readFile(ResultCallback<std::optional<QByteArray>> done) {
    FilePickerPlatform::instance().readFile(answer(std::move(done)));
}

void FilePicker::readImageFile(ResultCallback<std::optional<QByteArray>> done) {
    FilePickerPlatform::instance().readImageFile(answer(std::move(done)));
}
