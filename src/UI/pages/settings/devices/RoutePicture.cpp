#include "UI/pages/settings/devices/RoutePicture.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "UI/theme/AppColors.h"

namespace {

struct Box {
    QRectF rect;
    QString label;
};

void drawBox(QPainter& p, const Box& b) {
    p.setPen(QPen(AppColors::grey300, 1.5));
    p.setBrush(AppColors::grey800);
    p.drawRoundedRect(b.rect, 8, 8);
    p.setPen(AppColors::white);
    p.drawText(b.rect, Qt::AlignCenter | Qt::TextWordWrap, b.label);
}

// An arrow from a to b with a caption above its middle.
void drawArrow(QPainter& p, QPointF a, QPointF b, const QColor& color, const QString& caption,
               bool captionBelow = false) {
    p.setPen(QPen(color, 2));
    p.drawLine(a, b);
    const double angle = std::atan2(b.y() - a.y(), b.x() - a.x());
    const double head = 9;
    QPainterPath tip;
    tip.moveTo(b);
    tip.lineTo(b - QPointF(std::cos(angle - 0.45) * head, std::sin(angle - 0.45) * head));
    tip.lineTo(b - QPointF(std::cos(angle + 0.45) * head, std::sin(angle + 0.45) * head));
    tip.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(tip);
    if (caption.isEmpty()) return;
    p.setPen(color);
    const QPointF mid = (a + b) / 2;
    const QFontMetricsF fm(p.font());
    const double w = fm.horizontalAdvance(caption) + 4;
    const QRectF r(mid.x() - w / 2, captionBelow ? mid.y() + 2 : mid.y() - fm.height() - 2, w,
                   fm.height());
    p.drawText(r, Qt::AlignCenter, caption);
}

}  // namespace

RoutePicture::RoutePicture(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumHeight(120);
}

void RoutePicture::setAsset(const QString& asset) {
    if (asset == _asset) return;
    _asset = asset;
    setAccessibleName(asset);
    update();
}

int RoutePicture::heightForWidth(int width) const {
    return qBound(120, width * 2 / 5, 200);
}

void RoutePicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = font();
    f.setPixelSize(qBound(11, width() / 30, 15));
    p.setFont(f);

    const double w = width(), h = height();
    const double bw = qMin(110.0, w / 4.2), bh = qMin(56.0, h / 3);
    const double gap = (w - 3 * bw) / 4;
    const double cy = h / 2;
    const Box guitar{{gap, cy - bh / 2, bw, bh}, QStringLiteral("Guitar")};
    const Box amp{{2 * gap + bw, cy - bh / 2, bw, bh}, QStringLiteral("Amplifier")};
    const Box computer{{3 * gap + 2 * bw, cy - bh / 2, bw, bh}, QStringLiteral("Computer")};

    const QColor wet = AppColors::blue;
    const QColor dry = AppColors::green;
    const QColor back = AppColors::grey;
    const double up = bh / 4;
    auto right = [](const Box& b, double dy = 0) {
        return QPointF(b.rect.right(), b.rect.center().y() + dy);
    };
    auto left = [](const Box& b, double dy = 0) {
        return QPointF(b.rect.left(), b.rect.center().y() + dy);
    };

    const bool reamp = _asset.contains(QLatin1String("reamp"));
    const bool dryOut = _asset.contains(QLatin1String("dryout"));
    if (reamp) {
        // The computer plays a dry track into the amplifier and records what comes out.
        drawBox(p, amp);
        drawBox(p, computer);
        drawArrow(p, left(computer, up), right(amp, up), dry, QStringLiteral("dry track"));
        drawArrow(p, right(amp, -up) + QPointF(0, -2 * up),
                  left(computer, -up) + QPointF(0, -2 * up), wet, QStringLiteral("processed"));
        p.setPen(AppColors::grey);
        p.drawText(QRectF(guitar.rect).adjusted(-gap / 2, 0, gap / 2, 0),
                   Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Guitar not recorded"));
        return;
    }
    drawBox(p, guitar);
    drawBox(p, amp);
    drawBox(p, computer);
    drawArrow(p, right(guitar), left(amp), dry, QString());
    if (dryOut) {
        drawArrow(p, right(amp, -up), left(computer, -up), dry, QStringLiteral("dry guitar"));
    } else {
        drawArrow(p, right(amp, -up), left(computer, -up), wet, QStringLiteral("processed"));
    }
    drawArrow(p, left(computer, up), right(amp, up), back, QStringLiteral("playback"), true);
}
