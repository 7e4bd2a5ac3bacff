#include "UI/AppIdentity.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <memory>

#ifndef TONEWELL_APP_ID
#error "TONEWELL_APP_ID must be the program's desktop id"
#endif

namespace {

// Draws the icon's SVG when a size of it is first asked for. The platform's SVG icon
// engine would be loaded as a plugin and parse the file when the icon is made, before
// the first frame, even where nothing ever shows the window icon.
class AppIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        if (QSvgRenderer* r = renderer()) r->render(painter, QRectF(rect));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pm(size.expandedTo(QSize(1, 1)));
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    QIconEngine* clone() const override { return new AppIconEngine; }
    QString key() const override { return QStringLiteral("AppIconEngine"); }
    // Built into the program, so there is always an icon; asking must not parse it.
    bool isNull() override { return false; }

private:
    QSvgRenderer* renderer() {
        if (!_renderer) {
            _renderer = std::make_unique<QSvgRenderer>(
                QStringLiteral(":/tonewell/app/" TONEWELL_APP_ID ".svg"));
        }
        return _renderer->isValid() ? _renderer.get() : nullptr;
    }
    std::unique_ptr<QSvgRenderer> _renderer;
};

}  // namespace

QString AppIdentity::appId() {
    return QStringLiteral(TONEWELL_APP_ID);
}

QIcon AppIdentity::icon() {
    return QIcon(new AppIconEngine);
}

void AppIdentity::apply() {
    QGuiApplication::setDesktopFileName(appId());
    QGuiApplication::setWindowIcon(icon());
}
