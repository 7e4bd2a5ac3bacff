#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

// QR codes as images: made from a text with libqrencode, read back from any picture
// (a saved card, a camera frame) with ZXing.
class QrImage {
public:
    // A black-on-white code of the text's UTF-8 bytes with the standard quiet zone of 4
    // modules, as many whole pixels per module as fit in maxSide (at least one); a null
    // image when the text does not fit in a QR code.
    static QImage encode(const QString& text, int maxSide = 300);
    // The text of the first QR code found in the image, or none.
    static std::optional<QString> decode(const QImage& image);
    // The image as PNG bytes (empty for a null image).
    static QByteArray toPng(const QImage& image);
};
