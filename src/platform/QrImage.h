#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

// QR codes as images: made from a text with libqrencode, read back from any picture
// (a saved card, a camera frame) with ZXing. Both live in a module beside the program,
// loaded on first use; without it no code is made or read.
class QrImage {
public:
    // The module beside the program, or the one set for tests.
    static QString modulePath();
    // The next code made or read loads the module from there (tests).
    static void setModulePath(const QString& path);

    // Why no code can be made or read ("QR module not found: <path>"); empty when the
    // module is there.
    static QString unavailableReason();

    // A black-on-white code of the text's UTF-8 bytes with the standard quiet zone of 4
    // modules, as many whole pixels per module as fit in maxSide (at least one); a null
    // image when the text does not fit in a QR code.
    static QImage encode(const QString& text, int maxSide = 300);
    // The text of the first QR code found in the image, or none.
    static std::optional<QString> decode(const QImage& image);
    // The image as PNG bytes (empty for a null image).
    static QByteArray toPng(const QImage& image);
};
