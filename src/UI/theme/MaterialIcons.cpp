#include "UI/theme/MaterialIcons.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QStandardPaths>

#include "UI/theme/GlyphIconEngine.h"
#include "utilities/DebugPrint.h"

namespace {

const QString& loadedFamily() {
    static const QString family = []() -> QString {
        const QString wanted = QStringLiteral("Material Icons");
        if (QFontDatabase::families().contains(wanted)) return wanted;
        // Not known to the system's font configuration: look in the data folders.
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
                const QString path = QDir(root).filePath(name);
                if (!QFileInfo::exists(path)) continue;
                const int id = QFontDatabase::addApplicationFont(path);
                const QStringList families = QFontDatabase::applicationFontFamilies(id);
                if (!families.isEmpty()) return families.first();
            }
        }
        debugPrint(QStringLiteral("Material icon font not found; icons are drawn as placeholders"));
        return QString();
    }();
    return family;
}

}  // namespace

bool MaterialIcons::available() {
    return !loadedFamily().isEmpty();
}

QString MaterialIcons::family() {
    return loadedFamily();
}

QFont MaterialIcons::font(qreal pixelSize) {
    QFont f(loadedFamily());
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QIcon MaterialIcons::icon(char32_t glyph, const QColor& color) {
    return QIcon(new GlyphIconEngine(GlyphIconEngine::fontGlyph(glyph), color));
}

void MaterialIcons::paint(QPainter& painter, const QRectF& rect, char32_t glyph,
                          const QColor& color) {
    GlyphIconEngine::paintGlyph(painter, rect, GlyphIconEngine::fontGlyph(glyph), color);
}
