#include "UI/theme/MaterialIcons.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QStandardPaths>
#include <algorithm>
#include <cstring>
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
    // The font's bytes (the mapping, or what was read), shared with base, and where
    // its "hmtx" table holds the glyphs' advances; no table when they do not read.
    QByteArray bytes;
    qsizetype advances = 0;
    int advanceCount = 0;
    int unitsPerEm = 0;
};

quint32 bigEndian(const QByteArray& bytes, qsizetype at, int size) {
    quint32 v = 0;
    for (int i = 0; i < size; ++i) v = (v << 8) | uchar(bytes.at(at + i));
    return v;
}

// Where a table of the font starts, checked to hold size bytes; 0 when it does not.
qsizetype fontTable(const QByteArray& bytes, const char (&tag)[5], qsizetype size) {
    if (bytes.size() < 12) return 0;
    const int tables = int(bigEndian(bytes, 4, 2));
    for (int i = 0; i < tables; ++i) {
        const qsizetype record = 12 + qsizetype(i) * 16;
        if (record + 16 > bytes.size()) return 0;
        if (std::memcmp(bytes.constData() + record, tag, 4) != 0) continue;
        const qsizetype offset = bigEndian(bytes, record + 8, 4);
        const qsizetype length = bigEndian(bytes, record + 12, 4);
        return length >= size && offset > 0 && offset + size <= bytes.size() ? offset : 0;
    }
    return 0;
}

// "hmtx" holds as many advances as "hhea" says; the glyphs past them share the last one.
void findAdvances(IconFont& f) {
    const qsizetype head = fontTable(f.bytes, "head", 20);
    const qsizetype hhea = fontTable(f.bytes, "hhea", 36);
    if (!head || !hhea) return;
    const int unitsPerEm = int(bigEndian(f.bytes, head + 18, 2));
    const int count = int(bigEndian(f.bytes, hhea + 34, 2));
    const qsizetype hmtx = fontTable(f.bytes, "hmtx", qsizetype(count) * 4);
    if (unitsPerEm <= 0 || count <= 0 || !hmtx) return;
    f.advances = hmtx;
    f.advanceCount = count;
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
                    f.bytes = bytes;
                    findAdvances(f);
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

std::optional<qreal> MaterialIcons::tableAdvance(const QRawFont& font, quint32 glyph) {
    const IconFont& f = iconFont();
    const int px = qRound(font.pixelSize());
    if (!f.advances || font.pixelSize() != px) return std::nullopt;
    const qint64 units = bigEndian(
        f.bytes, f.advances + qsizetype(std::min<quint32>(glyph, f.advanceCount - 1)) * 4, 2);
    // A whole number of pixels is what the font engine's rounding gives too.
    if (units * px % f.unitsPerEm != 0) return std::nullopt;
    return qreal(units * px / f.unitsPerEm);
}

qreal MaterialIcons::advance(const QRawFont& font, quint32 glyph) {
    // The font engine would load the glyph's outline to say, and then again to draw it.
    if (const std::optional<qreal> a = tableAdvance(font, glyph)) return *a;
    return font.advancesForGlyphIndexes(QList<quint32>{glyph}).value(0).x();
}

QIcon MaterialIcons::icon(char32_t glyph, const QColor& color) {
    return QIcon(new GlyphIconEngine(GlyphIconEngine::fontGlyph(glyph), color));
}

void MaterialIcons::paint(QPainter& painter, const QRectF& rect, char32_t glyph,
                          const QColor& color) {
    GlyphIconEngine::paintGlyph(painter, rect, GlyphIconEngine::fontGlyph(glyph), color);
}
