/*
 * Turns a text or a byte array into one save request, sends it to the channel in use at that
 * moment, and translates the channel's reply into a Result for the caller.
 */
#include "platform/FileSaver.h"

#include "platform/FileSaveChannel.h"
#include "utilities/DebugPrint.h"

namespace {

void send(SaveFileRequest request, ResultCallback<QString> done) {
    FileSaveChannel::instance().saveFile(request, [done](const FileSaveChannel::Reply& reply) {
        // Tested first because only this kind gets the prefix: the reason "disk full" reaches the
        // caller as "Error saving file: disk full", while an empty reason leaves out the colon.
        if (reply.error == FileSaveChannel::Reply::Error::platform) {
            debugPrint(QStringLiteral("Saving a file failed: %1").arg(reply.message));
            // The reason goes along: the user must see why nothing was written.
            const QString text = reply.message.isEmpty()
                                     ? QStringLiteral("Error saving file")
                                     : QStringLiteral("Error saving file: ") + reply.message;
            if (done) done(Result<QString>::failure(text));
            return;
        }
        if (!reply.ok()) {
            if (done)
                done(Result<QString>::failure(
                    reply.message.isEmpty() ? QStringLiteral("Unknown error") : reply.message));
            return;
        }
        // A good reply that carries no value still counts as success, with an empty string.
        if (done) done(Result<QString>::success(reply.value.value_or(QString())));
    });
}

}  // namespace

void FileSaver::saveFileString(const QString& fileName, const QString& text,
                               ResultCallback<QString> done) {
    send({QStringLiteral("application/octet-stream"), fileName, text.toUtf8(), false},
         std::move(done));
}

void FileSaver::saveFile(const QString& name, const QByteArray& bytes,
                         ResultCallback<QString> done) {
    send({QStringLiteral("image/png"), name, bytes, true}, std::move(done));
}
