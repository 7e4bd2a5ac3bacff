/*
 * Shares an image by putting it on the clipboard, writing it as a PNG file and opening that file
 * in a viewer. The clipboard comes first, so a later failure can still be reported as a partial
 * success. The temporary folder, the path of the last file and the installed replacement are
 * statics shared by the whole program.
 */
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
    // A folder that could not be made is tried again on the next share; a valid one is reused.
    if (!dir || !dir->isValid())
        dir = std::make_unique<QTemporaryDir>(
            QDir::temp().filePath(QStringLiteral("tonewell-share-XXXXXX")));
    return dir->isValid() ? dir.get() : nullptr;
}

}  // namespace

ImageSharer& ImageSharer::instance() {
    static DesktopImageSharer desktop;
    // Looked up on each call, so setInstance takes effect at once, and a null pointer leads back
    // to the desktop sharer.
    return installed() ? *installed() : desktop;
}

void ImageSharer::setInstance(ImageSharer* s) {
    installed() = s;
}

QString DesktopImageSharer::lastFile() {
    return lastPath();
}

ImageSharer::Result DesktopImageSharer::share(const QImage& image) {
    using Outcome = Result::Outcome;
    if (image.isNull())
        return {Outcome::failed, QStringLiteral("Could not share the QR code: no image was made")};
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard) clipboard->setImage(image);
    // Whatever fails after this, the image is still ready to paste.
    const QString pasteNote =
        clipboard ? QStringLiteral("; it is on the clipboard, ready to paste") : QString();
    // With the image on the clipboard a failed file or viewer counts as partly, without it as
    // failed.
    const Outcome fallback = clipboard ? Outcome::partly : Outcome::failed;

    QTemporaryDir* folder = shareFolder();
    if (!folder) {
        debugPrint(QStringLiteral("Sharing: no temporary folder could be made"));
        return {fallback, QStringLiteral("Could not write the QR code image: no temporary "
                                         "folder could be made") +
                              pasteNote};
    }
    // The name is fixed, so each share replaces the picture of the one before.
    const QString path = folder->filePath(QStringLiteral("preset.png"));
    QSaveFile file(path);
    // The steps run in order and stop at the first failure. QSaveFile puts the file under its real
    // name only on commit, so a failed write leaves an earlier picture whole.
    if (!file.open(QIODevice::WriteOnly) || file.write(QrImage::toPng(image)) < 0 ||
        !file.commit()) {
        const QString reason = file.errorString();
        debugPrint(QStringLiteral("Sharing: writing %1 failed: %2").arg(path, reason));
        return {fallback,
                QStringLiteral("Could not write the QR code image: %1").arg(reason) + pasteNote};
    }
    // Recorded before the viewer is tried: the file exists even if nothing opens it.
    lastPath() = path;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        debugPrint(QStringLiteral("Sharing: no viewer opened %1").arg(path));
        return {fallback, QStringLiteral("No image viewer could open the QR code") + pasteNote};
    }
    // A default Result means shared, with an empty message.
    return {};
}
