#include "UI/theme/MaterialIcons.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QStandardPaths>
#include <memory>

#include "UI/theme/GlyphIconEngine.h"
#include "platform/FontConfigWarmUp.h"
#include "utilities/DebugPrint.h"

namespace {

// The icon font as the program uses it. The TrueType file is read straight from the
// usual font folders: the system's font configuration also knows the family from the
// package's WOFF2 file and hands that one out, and every opening of it decompresses the
// whole font again (about 10 ms each at start-up).
struct IconFont {
    // The file stays open and mapped for the whole run: the font engine reads the glyphs
    // it draws from the mapping, so only those pages are ever in memory.
    std::unique_ptr<QFile> file;
    // The font read from the file once, invalid when only the font database has the
    // family; every size is made from it and shares its face.
    QRawFont base;
    QString family;  // the family to ask the font database for without the file
    mutable QHash<int, QRawFont> sizes;
};

const IconFont& iconFont() {
    static const IconFont font = [] {
        // A font made from bytes sets itself up through fontconfig without the font
        // database, so nothing else would wait for the configuration to be read.
        FontConfigWarmUp::wait();
        IconFont f;
        const QStringList names = {
            QStringLiteral(
                "fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"),
            QStringLiteral("fonts/material-design-icons-iconfont/MaterialIcons-Regular.ttf"),
            QStringLiteral("fonts/MaterialIcons-Regular.ttf"),
        };
        QStringList roots = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
        roots << QStringLiteral("/usr/share") << QStringLiteral("/usr/local/share");
        for (const QString& root : roots) {
            for (const QString& name : names) {
                auto file = std::make_unique<QFile>(QDir(root).filePath(name));
                if (!file->open(QIODevice::ReadOnly)) continue;
                const qint64 size = file->size();
                const uchar* mapped = size > 0 ? file->map(0, size) : nullptr;
                const QByteArray bytes =
                    mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped),
                                                     qsizetype(size))
                           : file->readAll();
                QRawFont base(bytes, 24);
                if (base.isValid()) {
                    f.base = base;
                    f.file = std::move(file);
                    return f;
                }
            }
        }
        const QString wanted = QStringLiteral("Material Icons");
        if (QFontDatabase::families().contains(wanted)) {
            f.family = wanted;
            return f;
        }
        debugPrint(QStringLiteral("Material icon font not found; icons are drawn as placeholders"));
        return f;
    }();
    return font;
}

}  // namespace

bool MaterialIcons::available() {
    const IconFont& f = iconFont();
    return f.base.isValid() || !f.family.isEmpty();
}

QRawFont MaterialIcons::rawFont(qreal pixelSize) {
    const IconFont& f = iconFont();
    const int px = qMax(1, qRound(pixelSize));
    auto it = f.sizes.constFind(px);
    if (it != f.sizes.constEnd()) return *it;
    QRawFont raw;
    if (f.base.isValid()) {
        // A font made anew from the bytes would parse them again into a face of its own.
        raw = f.base;
        raw.setPixelSize(px);
    } else if (!f.family.isEmpty()) {
        QFont font(f.family);
        font.setPixelSize(px);
        font.setStyleStrategy(QFont::NoFontMerging);
        raw = QRawFont::fromFont(font);
    }
    f.sizes.insert(px, raw);
    return raw;
}

QIcon MaterialIcons::icon(char32_t glyph, const QColor& color) {
    return QIcon(new GlyphIconEngine(GlyphIconEngine::fontGlyph(glyph), color));
}

void MaterialIcons::paint(QPainter& painter, const QRectF& rect, char32_t glyph,
                          const QColor& color) {
    GlyphIconEngine::paintGlyph(painter, rect, GlyphIconEngine::fontGlyph(glyph), color);
}
