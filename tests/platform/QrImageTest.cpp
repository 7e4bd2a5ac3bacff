/*
 * Checks that text encoded into a QR image decodes to the same text, whether the image is used
 * directly, drawn turned onto a larger picture or passed through PNG bytes. Blank or null pictures
 * and overlong text must give an empty result. The codec sits in a separate module whose path is
 * process-wide state, so the fixture sets it before each test.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTransform>

#include "platform/QrImage.h"

namespace {

class QrImageTest : public ::testing::Test {
protected:
    QrImageTest() { QrImage::setModulePath(TONEWELL_QRCODEC_MODULE); }
};

const QString presetText = QStringLiteral(
    "nux://ZezoraZoz:DwEAAAAAAAABAgMEBQYHCAkKCwwNDg8QERITFBUWFxgZGhscHR4fICEiIyQlJicoKSorLC0uLzA=");

TEST_F(QrImageTest, AMadeCodeReadsBackToExactlyItsText) {
    struct Case {
        const char* name;
        QString text;
    };
    const Case cases[] = {
        {"a preset text", presetText},
        {"a short word", QStringLiteral("hello")},
        {"text beyond ASCII", QStringLiteral("Läuft – 音")},
    };
    for (const auto& c : cases) {
        const QImage image = QrImage::encode(c.text, 300);
        ASSERT_FALSE(image.isNull()) << c.name;
        // The size passed to encode is an upper bound: a code may come out smaller than 300, but
        // it has to be square.
        EXPECT_LE(image.width(), 300) << c.name;
        EXPECT_EQ(image.width(), image.height()) << c.name;
        EXPECT_EQ(QrImage::decode(image), c.text) << c.name;
    }
}

TEST_F(QrImageTest, ACodeIsReadFromAPhotoLikePicture) {
    // Drawn smaller, turned and on a grey page, as a photo of a printed card.
    const QImage code = QrImage::encode(presetText, 300);
    QImage photo(700, 600, QImage::Format_RGB32);
    photo.fill(QColor(120, 120, 120));
    QPainter p(&photo);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // With the origin at the picture's centre, the turn is about that centre and the code covers x
    // 210 to 490 and y 160 to 440.
    p.translate(350, 300);
    p.rotate(90);
    p.drawImage(QRectF(-140, -140, 280, 280), code);
    // Painting has to end before the picture is read, as the painter would otherwise stay active
    // on it until the scope closes.
    p.end();
    EXPECT_EQ(QrImage::decode(photo), presetText);
}

TEST_F(QrImageTest, PicturesWithoutACodeReadAsNothing) {
    QImage blank(200, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_FALSE(QrImage::decode(blank));
    EXPECT_FALSE(QrImage::decode(QImage()));
}

TEST_F(QrImageTest, ATextTooLongForACodeGivesNoImage) {
    EXPECT_TRUE(QrImage::encode(QString(8000, QLatin1Char('x'))).isNull());
    EXPECT_TRUE(QrImage::toPng(QImage()).isEmpty());
}

TEST_F(QrImageTest, PngBytesLoadAsTheSameImage) {
    const QImage code = QrImage::encode(presetText, 200);
    const QByteArray png = QrImage::toPng(code);
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    EXPECT_EQ(QrImage::decode(QImage::fromData(png, "PNG")), presetText);
}

TEST_F(QrImageTest, WithoutTheModuleNoCodeIsMadeOrRead) {
    // Made while the module is still available, so the failed decode below can only come from the
    // missing module.
    const QImage code = QrImage::encode(presetText);
    QrImage::setModulePath(QStringLiteral("/nonexistent/libtonewell_qrcodec.so"));
    EXPECT_TRUE(QrImage::encode(presetText).isNull());
    EXPECT_FALSE(QrImage::decode(code));
    // Setting a good path again must be enough to recover: one failed load may not stick.
    QrImage::setModulePath(TONEWELL_QRCODEC_MODULE);
    EXPECT_EQ(QrImage::decode(code), presetText);
}

}  // namespace
