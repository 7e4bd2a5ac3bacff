#pragma once

#include <QColor>
#include <QIcon>
#include <QRawFont>
#include <QString>
#include <optional>

class QPainter;
class QRectF;

// Icons from the Material Design icon font, read from the usual font folders at run
// time (or, failing that, asked of the system's font database). Without it every icon
// still paints something (a faint ring), so the program stays usable.
class MaterialIcons {
public:
    // Code points of the glyphs the program uses.
    enum Glyph : char32_t {
        add = 0xE145,
        arrowBack = 0xE5C4,
        arrowDropDown = 0xE5C5,
        arrowForward = 0xE5C8,
        batteryFull = 0xE1A4,
        bluetooth = 0xE1A7,
        bluetoothConnected = 0xE1A8,
        bluetoothDisabled = 0xE1A9,
        bluetoothSearching = 0xE1AA,
        check = 0xE5CA,
        chevronLeft = 0xE5CB,
        chevronRight = 0xE5CC,
        close = 0xE5CD,
        deleteForever = 0xE872,
        edit = 0xE3C9,
        error = 0xE000,
        hourglassEmpty = 0xE88B,
        info = 0xE88E,
        keyboardArrowDown = 0xE313,
        keyboardArrowLeft = 0xE314,
        keyboardArrowRight = 0xE315,
        keyboardArrowUp = 0xE316,
        list = 0xE896,
        moreVert = 0xE5D4,
        musicNote = 0xE405,
        pause = 0xE034,
        playArrow = 0xE037,
        qrCode = 0xEF6B,
        qrCodeScanner = 0xF206,
        queueMusic = 0xE03D,
        redo = 0xE15A,
        remove = 0xE15B,
        save = 0xE161,
        search = 0xE8B6,
        settings = 0xE8B8,
        share = 0xE80D,
        skipPrevious = 0xE045,
        speaker = 0xE32D,
        stop = 0xE047,
        undo = 0xE166,
        volumeOff = 0xE04F,
        volumeUp = 0xE050,
        warning = 0xE002,
    };

    // True when the icon font could be found or loaded.
    static bool available();
    // The icon font at a pixel size (invalid when it is not available); kept per size.
    static QRawFont rawFont(qreal pixelSize);
    // A glyph's advance across in a size of rawFont, as the font engine gives it.
    static qreal advance(const QRawFont& font, quint32 glyph);
    // The same read from the font file's own tables, when it is a whole number of
    // pixels there; none otherwise, or without the file.
    static std::optional<qreal> tableAdvance(const QRawFont& font, quint32 glyph);

    // An icon that paints the glyph in the colour at any size (greyed when disabled).
    static QIcon icon(char32_t glyph, const QColor& color = Qt::white);
    // Paints a glyph centred in rect, as large as the rect's smaller side.
    static void paint(QPainter& painter, const QRectF& rect, char32_t glyph, const QColor& color);
};
