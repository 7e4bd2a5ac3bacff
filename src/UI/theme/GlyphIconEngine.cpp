#include "UI/theme/GlyphIconEngine.h"

#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QSvgRenderer>
#include <QThread>
#include <QThreadPool>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "UI/theme/AppColors.h"
#include "UI/theme/AppTheme.h"
#include "UI/theme/MaterialIcons.h"
#include "utilities/DebugPrint.h"

namespace {

// The SVG glyphs read so far, by path, none where the file would not read; those asked
// for ahead, and the one the worker is reading now. One worker reads them all in turn:
// a thread of its own per glyph would cost each its own stack and allocator arena.
// Never destroyed: the worker may still be reading at the end.
struct SvgCache {
    std::mutex mutex;
    std::condition_variable read;
    QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    QStringList queued;
    QString reading;
    bool readerRunning = false;
    QThread* painting = nullptr;
};

SvgCache& svgCache() {
    static SvgCache* cache = new SvgCache();
    return *cache;
}

std::shared_ptr<QSvgRenderer> readSvg(const QString& path) {
    auto renderer = std::make_shared<QSvgRenderer>(path);
    if (!renderer->isValid()) {
        debugPrint(QStringLiteral("Icon not found: ") + path);
        renderer.reset();
    }
    return renderer;
}

// On the painting thread; waits for the worker when it is reading this file, and reads
// one still waiting for the worker itself.
QSvgRenderer* svgRenderer(const QString& path) {
    SvgCache& cache = svgCache();
    std::unique_lock<std::mutex> lock(cache.mutex);
    cache.queued.removeOne(path);
    cache.read.wait(lock, [&] { return cache.reading != path; });
    auto it = cache.renderers.constFind(path);
    if (it != cache.renderers.constEnd()) return it->get();
    lock.unlock();
    AppTheme::initResources();
    std::shared_ptr<QSvgRenderer> renderer = readSvg(path);
    lock.lock();
    return cache.renderers.insert(path, std::move(renderer))->get();
}

void paintFontGlyph(QPainter& painter, const QRectF& rect, qreal side, char32_t cp,
                    const QColor& color) {
    const QRawFont font = MaterialIcons::rawFont(side);
    const QList<quint32> glyphs =
        font.isValid() ? font.glyphIndexesForString(QString::fromUcs4(&cp, 1)) : QList<quint32>();
    if (!glyphs.isEmpty() && glyphs.first() != 0) {
        // Centred as a line of text would be: its advance across, ascent and descent down.
        const qreal advance = MaterialIcons::advance(font, glyphs.first());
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
    const QString& path = source.svgPath;
    if (path.isEmpty()) return;
    SvgCache& cache = svgCache();
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        if (cache.renderers.contains(path) || cache.reading == path || cache.queued.contains(path))
            return;
        cache.queued.append(path);
        // Painted, and let go, on the thread that asks.
        cache.painting = QThread::currentThread();
        if (cache.readerRunning) return;
        cache.readerRunning = true;
    }
    // The resources are registered here, before the worker reads from them.
    AppTheme::initResources();
    QThreadPool::globalInstance()->start([] {
        SvgCache& c = svgCache();
        std::unique_lock<std::mutex> lock(c.mutex);
        while (!c.queued.isEmpty()) {
            const QString path = c.queued.takeFirst();
            c.reading = path;
            QThread* painting = c.painting;
            lock.unlock();
            std::shared_ptr<QSvgRenderer> renderer = readSvg(path);
            if (renderer) renderer->moveToThread(painting);
            lock.lock();
            c.renderers.insert(path, std::move(renderer));
            c.reading.clear();
            c.read.notify_all();
        }
        c.readerRunning = false;
    });
}

void GlyphIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) {
    paintGlyph(*painter, rect, _source, mode == QIcon::Disabled ? AppColors::disabled : _color);
}

QIconEngine* GlyphIconEngine::clone() const {
    return new GlyphIconEngine(_source, _color);
}
