#include "UI/pages/qr/ImageSharer.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

#include "platform/QrImage.h"
#include "utilities/DebugPrint.h"

namespace {

ImageSharer*& installed() {
    static ImageSharer* s = nullptr;
    return s;
}

QString& lastPath() {
    static QString path;
    return path;
}

// Made on first use with the owner's permissions only; removed at exit.
QTemporaryDir* shareFolder() {
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir || !dir->isValid())
        dir = std::make_unique<QTemporaryDir>(
            QDir::temp().filePath(QStringLiteral("tonewell-share-XXXXXX")));
    return dir->isValid() ? dir.get() : nullptr;
}

}  // namespace

ImageSharer& ImageSharer::instance() {
    static DesktopImageSharer desktop;
    return installed() ? *installed() : desktop;
}

void ImageSharer::setInstance(ImageSharer* s) {
    installed() = s;
}

QString DesktopImageSharer::lastFile() {
    return lastPath();
}

void DesktopImageSharer::share(const QImage& image) {
    if (image.isNull()) return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(image);

    QTemporaryDir* folder = shareFolder();
    if (!folder) {
        debugPrint(QStringLiteral("Sharing: no temporary folder could be made"));
        return;
    }
    const QString path = folder->filePath(QStringLiteral("preset.png"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QrImage::toPng(image)) < 0 ||
        !file.commit()) {
        debugPrint(QStringLiteral("Sharing: writing %1 failed: %2").arg(path, file.errorString()));
        return;
    }
    lastPath() = path;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        debugPrint(QStringLiteral("Sharing: no viewer opened %1").arg(path));
}
