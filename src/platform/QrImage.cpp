#include "platform/QrImage.h"

#include <ZXing/ReadBarcode.h>
#include <qrencode.h>

#include <QBuffer>
#include <algorithm>
#include <memory>

#include "utilities/DebugPrint.h"

namespace {
constexpr int quietZone = 4;
}  // namespace

QImage QrImage::encode(const QString& text, int maxSide) {
    const QByteArray bytes = text.toUtf8();
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()),
                          reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code) {
        debugPrint(
            QStringLiteral("QR code could not be made of a text of %1 bytes").arg(bytes.size()));
        return {};
    }
    const int modules = code->width;
    // Whole pixels per module keep every module sharp for a reader.
    const int moduleSize = std::max(1, maxSide / (modules + 2 * quietZone));
    const int side = (modules + 2 * quietZone) * moduleSize;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            // The low bit of each module byte says whether it is dark.
            if (!(code->data[y * modules + x] & 1)) continue;
            const int px = (x + quietZone) * moduleSize;
            const int py = (y + quietZone) * moduleSize;
            for (int row = py; row < py + moduleSize; ++row)
                std::fill_n(image.scanLine(row) + px, moduleSize, uchar(0));
        }
    }
    return image;
}

std::optional<QString> QrImage::decode(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(),
                                ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return std::nullopt;
    return QString::fromStdString(result.text());
}

QByteArray QrImage::toPng(const QImage& image) {
    QByteArray bytes;
    if (image.isNull()) return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
