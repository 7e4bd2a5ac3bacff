/*
 * Holds the pointer to the open-file dialog in use, and a stand-by that answers with an error
 * while none is installed. Those error answers are queued on the event loop, so a caller's
 * callback does not run inside its own call.
 */
#include "file_picker/FilePickerPlatform.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/FileRewriter.h"

namespace {

const QString kNoDialog = QStringLiteral("no open dialog available");

// Answers on a later turn, as a dialog would.
template <class R>
void answerLater(std::function<void(const R&)> done, R reply) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [done = std::move(done), reply = std::move(reply)]() {
            if (done) done(reply);
        },
        Qt::QueuedConnection);
}

class NoOpenDialog final : public FilePickerPlatform {
public:
    void readFile(std::function<void(const Reply&)> done) override {
        answerLater(std::move(done), Reply::platformError(kNoDialog));
    }
};

FilePickerPlatform* g_platform = nullptr;

}  // namespace

void FilePickerPlatform::chooseFiles(const QStringList&,
                                     std::function<void(const PathsReply&)> done) {
    answerLater(std::move(done), PathsReply::platformError(kNoDialog));
}

QString FilePickerPlatform::tooLarge(qint64 size) {
    // The read cap is one byte above the real limit: 16777217 - 1 passes 16777216, exactly 16 MiB,
    // as the largest size allowed.
    return FileRewriter::sizeOverLimit(size, kMaxReadBytes - 1,
                                       QStringLiteral("that can be opened"),
                                       QStringLiteral("the file is"));
}

FilePickerPlatform& FilePickerPlatform::instance() {
    if (g_platform) return *g_platform;
    static NoOpenDialog none;
    return none;
}

void FilePickerPlatform::setInstance(FilePickerPlatform* p) {
    // Only the pointer is kept, so p must outlive its time here.
    g_platform = p;
}
