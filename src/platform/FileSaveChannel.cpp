/*
 * Hands out the installed save dialog, or a fallback that fails each request when none is
 * installed.
 */
#include "platform/FileSaveChannel.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

class NoSaveDialog final : public FileSaveChannel {
public:
    void saveFile(const SaveFileRequest&, std::function<void(const Reply&)> done) override {
        // Queued, so done runs from the event loop after saveFile has returned, not inside the
        // caller's own call.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [done]() {
                if (done) done(Reply::platformError(QStringLiteral("no save dialog available")));
            },
            Qt::QueuedConnection);
    }
};

FileSaveChannel* g_channel = nullptr;

}  // namespace

FileSaveChannel& FileSaveChannel::instance() {
    if (g_channel) return *g_channel;
    static NoSaveDialog none;
    return none;
}

void FileSaveChannel::setInstance(FileSaveChannel* c) {
    g_channel = c;
}
