#include "UI/theme/GlyphIconEngine.h"

#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <memory>

#include "UI/theme/AppColors.h"
#include "UI/theme/AppTheme.h"
#include "UI/theme/MaterialIcons.h"
#include "utilities/DebugPrint.h"

namespace {

QSvgRenderer* svgRenderer(const QString& path) {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        AppTheme::initResources();
        auto renderer = std::make_shared<QSvgRenderer>(path);
        if (!renderer->isValid()) {
            debugPrint(QStringLiteral("Icon not found: ") + path);
            renderer.reset();
        }
        it = cache.insert(path, renderer);
    }
    return it->get();
}

void paintFontGlyph(QPainter& painter, const QRectF& rect, qreal side, char32_t cp,
                    const QColor& color) {
    const QRawFont font = MaterialIcons::rawFont(side);
    const QList<quint32> glyphs =
        font.isValid() ? font.glyphIndexesForString(QString::fromUcs4(&cp, 1)) : QList<quint32>();
    if (!glyphs.isEmpty() && glyphs.first() != 0) {
        // Centred as a line of text would be: its advance across, ascent and descent down.
        const qreal advance = font.advancesForGlyphIndexes(glyphs).value(0).x();
        const qreal height = font.ascent() + font.descent();
        QGlyphRun run;
        run.setRawFont(font);
        run.setGlyphIndexes({glyphs.first()});
        run.setPositions({QPointF(0, 0)});
        painter.setPen(color);
        painter.drawGlyphRun(QPointF(rect.center().x() - advance / 2,
                                     rect.center().y() - height / 2 + font.ascent()),
                             run);
        return;
    }
    QColor faint = color;
    faint.setAlphaF(faint.alphaF() * 0.6f);
    painter.setPen(QPen(faint, qMax(1.0, side / 12)));
    painter.setBrush(Qt::NoBrush);
    const qreal r = side * 0.3;
    painter.drawEllipse(rect.center(), r, r);
}

void paintSvgGlyph(QPainter& painter, const QRectF& square, const QString& path,
                   const QColor& color) {
    QSvgRenderer* renderer = svgRenderer(path);
    if (!renderer) return;
    // Render at device pixels, then tint: every drawn pixel takes the colour, its
    // coverage kept as alpha.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize px = (square.size() * dpr).toSize().expandedTo(QSize(1, 1));
    QImage image(px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer->render(&p, QRectF(QPointF(0, 0), QSizeF(px)));
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
    }
    image.setDevicePixelRatio(dpr);
    painter.drawImage(square, image);
}

}  // namespace

GlyphIconEngine::GlyphIconEngine(Source source, QColor color)
    : _source(std::move(source)), _color(color) {}

void GlyphIconEngine::paintGlyph(QPainter& painter, const QRectF& rect, const Source& source,
                                 const QColor& color) {
    const qreal side = qMin(rect.width(), rect.height());
    if (side <= 0) return;
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!source.svgPath.isEmpty())
        paintSvgGlyph(painter, square, source.svgPath, color);
    else if (source.codePoint != 0)  // 0: an unknown glyph of our own set, nothing to paint
        paintFontGlyph(painter, square, side, source.codePoint, color);
    painter.restore();
}

void GlyphIconEngine::prepare(const Source& source) {
    if (!source.svgPath.isEmpty()) (void)svgRenderer(source.svgPath);
}

void GlyphIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) {
    paintGlyph(*painter, rect, _source, mode == QIcon::Disabled ? AppColors::disabled : _color);
}

QIconEngine* GlyphIconEngine::clone() const {
    return new GlyphIconEngine(_source, _color);
}
