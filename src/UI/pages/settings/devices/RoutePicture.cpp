/*
 * Paints a USB audio route as up to three boxes joined by coloured arrows, with a legend row
 * beneath. The asset string is not loaded as an image: paintEvent() only searches it for "reamp"
 * and "dryout" to pick one of three diagrams. setAsset() stores the string and asks for a repaint,
 * and everything else is worked out from the widget's current size at each paint. The helpers draw
 * with the painter they are given and leave its pen and brush changed, so each sets its own before
 * drawing.
 */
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

// The line runs from a to b and the filled tip has its point on b. The two back corners lie 9
// pixels behind b, turned 0.45 radians to either side of the line: for an arrow from (0,0) to
// (100,0) they are near (91.9, 3.9) and (91.9, -3.9).
void drawArrow(QPainter& p, QPointF a, QPointF b, const QColor& color) {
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
}

struct LegendEntry {
    QColor color;
    QString text;
};

// The meaning of the arrow colours, in one centred row under the boxes.
void drawLegend(QPainter& p, const QRectF& area, const QList<LegendEntry>& entries) {
    // The widths are measured in the painter's font, so the font must be set before this is
    // called. The row is summed first to find its left end: texts 40, 60 and 50 wide give 3 * 24 +
    // 150 + 2 * 16 = 254, so drawing starts 127 left of the centre.
    const QFontMetricsF fm(p.font());
    const double line = 18, gap = 6, spacing = 16;
    double total = 0;
    for (const LegendEntry& e : entries) total += line + gap + fm.horizontalAdvance(e.text);
    total += spacing * (entries.size() - 1);
    double x = area.center().x() - total / 2;
    const double y = area.center().y();
    for (const LegendEntry& e : entries) {
        p.setPen(QPen(e.color, 2));
        p.drawLine(QPointF(x, y), QPointF(x + line, y));
        x += line + gap;
        p.setPen(AppColors::grey300);
        const double w = fm.horizontalAdvance(e.text);
        // The 2 extra pixels keep a text from being cut when its measured width falls slightly
        // short.
        p.drawText(QRectF(x, y - fm.height() / 2, w + 2, fm.height()), Qt::AlignVCenter, e.text);
        x += w + spacing;
    }
}

}  // namespace

// The result points into the caller's list, so it holds only while that list lives unchanged. If
// two routes share a code, the first one wins.
const RouteModel* findRoute(const QList<RouteModel>& routes, int routeCode) {
    for (const RouteModel& r : routes)
        if (r.routeCode == routeCode) return &r;
    return nullptr;
}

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
    // Two fifths of the width within 120 to 200: 360 wide gives 144, while 300 or less stays at
    // 120 and 500 or more at 200.
    return qBound(120, width * 2 / 5, 200);
}

void RoutePicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = font();
    f.setPixelSize(qBound(11, width() / 30, 15));
    p.setFont(f);

    const double w = width(), h = height();
    const double legendHeight = QFontMetricsF(f).height() + 8;
    const double diagramHeight = h - legendHeight;
    // Three boxes and four equal gaps fill the width. At 360 wide a box is 90 and a gap 22.5, so
    // the boxes start at 22.5, 135 and 247.5; from 480 on the boxes stay 120 wide and only the
    // gaps grow.
    const double bw = qMin(120.0, w / 4.0), bh = qMin(56.0, diagramHeight * 0.6);
    const double gap = (w - 3 * bw) / 4;
    const double cy = diagramHeight / 2;
    const Box guitar{{gap, cy - bh / 2, bw, bh}, QStringLiteral("Guitar")};
    const Box amp{{2 * gap + bw, cy - bh / 2, bw, bh}, QStringLiteral("Amplifier")};
    const Box computer{{3 * gap + 2 * bw, cy - bh / 2, bw, bh}, QStringLiteral("Computer")};
    const QRectF legend(0, diagramHeight, w, legendHeight);

    const QColor wet = AppColors::blue;
    const QColor dry = AppColors::green;
    const QColor back = AppColors::grey;
    // Shifts the two opposite arrows between amplifier and computer apart. Since y grows downward,
    // -up is the upper arrow and +up the lower one.
    const double up = bh / 4;
    auto right = [](const Box& b, double dy = 0) {
        return QPointF(b.rect.right(), b.rect.center().y() + dy);
    };
    auto left = [](const Box& b, double dy = 0) {
        return QPointF(b.rect.left(), b.rect.center().y() + dy);
    };

    // Tested before "dryout", so an asset containing both words is drawn as reamping.
    if (_asset.contains(QLatin1String("reamp"))) {
        // The computer plays a dry track into the amplifier and records what comes out.
        drawBox(p, amp);
        drawBox(p, computer);
        drawArrow(p, left(computer, up), right(amp, up), dry);
        drawArrow(p, right(amp, -up), left(computer, -up), wet);
        p.setPen(AppColors::grey);
        // No guitar box is drawn here; its place, widened by half a gap on each side, holds the
        // text instead.
        p.drawText(guitar.rect.adjusted(-gap / 2, 0, gap / 2, 0),
                   Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Guitar not recorded"));
        drawLegend(p, legend,
                   {{dry, QStringLiteral("dry track")}, {wet, QStringLiteral("processed")}});
        return;
    }
    // With a dry output the arrow into the computer takes the guitar's colour, and the legend then
    // leaves out "processed" because no arrow uses it.
    const bool dryOut = _asset.contains(QLatin1String("dryout"));
    drawBox(p, guitar);
    drawBox(p, amp);
    drawBox(p, computer);
    drawArrow(p, right(guitar), left(amp), dry);
    drawArrow(p, right(amp, -up), left(computer, -up), dryOut ? dry : wet);
    drawArrow(p, left(computer, up), right(amp, up), back);
    if (dryOut)
        drawLegend(p, legend,
                   {{dry, QStringLiteral("dry guitar")}, {back, QStringLiteral("playback")}});
    else
        drawLegend(p, legend,
                   {{dry, QStringLiteral("guitar")},
                    {wet, QStringLiteral("processed")},
                    {back, QStringLiteral("playback")}});
}
