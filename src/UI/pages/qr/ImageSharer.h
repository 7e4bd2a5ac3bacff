#pragma once

#include <QImage>
#include <QString>

// Hands an image to the desktop, in place of a phone's share sheet.
class ImageSharer {
public:
    // What came of a share, and what to tell the user when it did not all work.
    struct Result {
        enum class Outcome { shared, partly, failed };
        Outcome outcome = Outcome::shared;
        QString message;  // empty when shared
    };
    virtual ~ImageSharer() = default;
    virtual Result share(const QImage& image) = 0;

    // The desktop's, unless a test installed another.
    static ImageSharer& instance();
    // Installs s (not owned); nullptr returns to the desktop's.
    static void setInstance(ImageSharer* s);
};

// Linux has no share sheet: the image goes on the clipboard, ready to paste into a
// chat or a mail, and is opened with the desktop's image viewer from "preset.png" in a
// private temporary folder (readable by the user alone, removed when the program ends).
class DesktopImageSharer final : public ImageSharer {
public:
    Result share(const QImage& image) override;
    // The file the last share wrote; empty before the first.
    static QString lastFile();
};
