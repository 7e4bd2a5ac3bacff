/*
 * Makes and reads QR codes through two functions looked up in a module at run time. The first call
 * that needs them resolves both and keeps the outcome, success or failure, in one static record
 * that later calls share. Setting a different module path clears that record, so the next use
 * looks again.
 */
#include "platform/QrImage.h"

#include <QBuffer>

#include "platform/RuntimeModules.h"
#include "utilities/DebugPrint.h"

namespace {

using EncodeFn = bool (*)(const QByteArray*, int, QImage*);
using DecodeFn = bool (*)(const QImage*, QByteArray*);

struct Codec {
    bool tried = false;
    EncodeFn encode = nullptr;
    DecodeFn decode = nullptr;
    QString problem;  // why there is none
};

QString& modulePathOverride() {
    static QString path;
    return path;
}

Codec& cached() {
    static Codec c;
    return c;
}

Codec& codec() {
    Codec& c = cached();
    if (c.tried) return c;
    // Set before the lookup, so a failure is remembered too and not retried on every call.
    c.tried = true;
    const QString path = QrImage::modulePath();
    QString problem;
    const QString what = QStringLiteral("QR");
    c.encode = reinterpret_cast<EncodeFn>(
        RuntimeModules::resolve(path, "tonewellQrEncode", what, &problem));
    // Skipped when the encoder was not found, so problem still tells of that first failure.
    c.decode = c.encode ? reinterpret_cast<DecodeFn>(
                              RuntimeModules::resolve(path, "tonewellQrDecode", what, &problem))
                        : nullptr;
    // Both or neither: if just the encoder resolves, it is dropped again, and encode() and
    // decode() fail alike.
    if (!c.encode || !c.decode) {
        debugPrint(problem);
        c.encode = nullptr;
        c.decode = nullptr;
        c.problem = problem;
    }
    return c;
}

}  // namespace

QString QrImage::modulePath() {
    if (!modulePathOverride().isEmpty()) return modulePathOverride();
    return RuntimeModules::path(QStringLiteral("libtonewell_qrcodec.so"));
}

void QrImage::setModulePath(const QString& path) {
    // Setting the same path again keeps the functions already resolved, or the remembered failure.
    if (path == modulePathOverride()) return;
    modulePathOverride() = path;
    cached() = Codec();
}

QString QrImage::unavailableReason() {
    return codec().problem;
}

QImage QrImage::encode(const QString& text, int maxSide) {
    const Codec& c = codec();
    if (!c.encode) return {};
    const QByteArray bytes = text.toUtf8();
    QImage image;
    if (!c.encode(&bytes, maxSide, &image)) {
        debugPrint(
            QStringLiteral("QR code could not be made of a text of %1 bytes").arg(bytes.size()));
        return {};
    }
    return image;
}

std::optional<QString> QrImage::decode(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    const Codec& c = codec();
    if (!c.decode) return std::nullopt;
    QByteArray text;
    if (!c.decode(&image, &text)) return std::nullopt;
    return QString::fromUtf8(text);
}

QByteArray QrImage::toPng(const QImage& image) {
    QByteArray bytes;
    if (image.isNull()) return bytes;
    // The buffer writes straight into bytes, which therefore holds the PNG once save() returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
