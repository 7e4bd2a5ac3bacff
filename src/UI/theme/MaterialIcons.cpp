#include "UI/theme/MaterialIcons.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QStandardPaths>
#include <algorithm>
#include <memory>
#include <vector>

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
    // The glyphs' advances in font units, from the file's own tables; empty when they
    // do not read.
    std::vector<quint16> advances;
    int unitsPerEm = 0;
};

quint16 bigEndian16(const QByteArray& table, qsizetype at) {
    return quint16((uchar(table.at(at)) << 8) | uchar(table.at(at + 1)));
}

// The advances of "hmtx", as many as "hhea" says it holds; the glyphs past them share
// the last one's.
void readAdvances(IconFont& f) {
    const QByteArray head = f.base.fontTable("head");
    const QByteArray hhea = f.base.fontTable("hhea");
    const QByteArray hmtx = f.base.fontTable("hmtx");
    if (head.size() < 20 || hhea.size() < 36) return;
    const int unitsPerEm = bigEndian16(head, 18);
    const int count = bigEndian16(hhea, 34);
    if (unitsPerEm <= 0 || count <= 0 || hmtx.size() < qsizetype(count) * 4) return;
    f.advances.reserve(size_t(count));
    for (int i = 0; i < count; ++i) f.advances.push_back(bigEndian16(hmtx, qsizetype(i) * 4));
    f.unitsPerEm = unitsPerEm;
}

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
                    readAdvances(f);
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

qreal MaterialIcons::advance(const QRawFont& font, quint32 glyph) {
    const IconFont& f = iconFont();
    const int px = qRound(font.pixelSize());
    if (!f.advances.empty() && font.pixelSize() == px) {
        const qint64 units = f.advances[std::min<size_t>(glyph, f.advances.size() - 1)];
        // A whole number of pixels is what the font engine's rounding gives too; it would
        // load the glyph's outline to say so, and then again to draw it.
        if (units * px % f.unitsPerEm == 0) return qreal(units * px / f.unitsPerEm);
    }
    return font.advancesForGlyphIndexes(QList<quint32>{glyph}).value(0).x();
}

QIcon MaterialIcons::icon(char32_t glyph, const QColor& color) {
    return QIcon(new GlyphIconEngine(GlyphIconEngine::fontGlyph(glyph), color));
}

void MaterialIcons::paint(QPainter& painter, const QRectF& rect, char32_t glyph,
                          const QColor& color) {
    GlyphIconEngine::paintGlyph(painter, rect, GlyphIconEngine::fontGlyph(glyph), color);
}
