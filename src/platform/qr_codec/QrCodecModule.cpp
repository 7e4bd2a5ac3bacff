// The QR codec module: codes made with libqrencode and read with ZXing-cpp. The program
// loads it on the first QR image it makes or reads; the two libraries cost several
// milliseconds of start-up when linked into the program itself.

#include <ZXing/ReadBarcode.h>
#include <qrencode.h>

#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <memory>

namespace {
constexpr int quietZone = 4;
}  // namespace

extern "C" Q_DECL_EXPORT bool tonewellQrEncode(const QByteArray* utf8, int maxSide, QImage* out) {
    if (!utf8 || !out) return false;
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(utf8->size()),
                          reinterpret_cast<const unsigned char*>(utf8->constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code) return false;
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
    *out = image;
    return true;
}

extern "C" Q_DECL_EXPORT bool tonewellQrDecode(const QImage* image, QByteArray* utf8Out) {
    if (!image || image->isNull() || !utf8Out) return false;
    const QImage grey = image->convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(),
                                ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return false;
    const std::string text = result.text();
    *utf8Out = QByteArray(text.data(), qsizetype(text.size()));
    return true;
}
