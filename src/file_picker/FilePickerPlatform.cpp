#include "file_picker/FilePickerPlatform.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

class NoOpenDialog final : public FilePickerPlatform {
public:
    void readFile(std::function<void(const Reply&)> done) override {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [done]() {
                if (done) done(Reply::platformError(QStringLiteral("no open dialog available")));
            },
            Qt::QueuedConnection);
    }
};

FilePickerPlatform* g_platform = nullptr;

}  // namespace

FilePickerPlatform& FilePickerPlatform::instance() {
    if (g_platform) return *g_platform;
    static NoOpenDialog none;
    return none;
}

void FilePickerPlatform::setInstance(FilePickerPlatform* p) {
    g_platform = p;
}
