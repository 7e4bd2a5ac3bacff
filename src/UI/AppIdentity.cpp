#include "UI/AppIdentity.h"

#include <QGuiApplication>
#include <QSvgRenderer>
#include <memory>

#include "UI/theme/PaintedIconEngine.h"

#ifndef TONEWELL_APP_ID
#error "TONEWELL_APP_ID must be the program's desktop id"
#endif

namespace {

// Draws the icon's SVG when a size of it is first asked for. The platform's SVG icon
// engine would be loaded as a plugin and parse the file when the icon is made, before
// the first frame, even where nothing ever shows the window icon.
class AppIconEngine : public PaintedIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        if (QSvgRenderer* r = renderer()) r->render(painter, QRectF(rect));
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
