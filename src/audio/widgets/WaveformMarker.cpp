/*
 * Draws an automation event as a guitar pick and turns the mouse on it into a tap or a drag. A
 * press notes where the pointer is, moves beyond a threshold emit dragged(), and the release emits
 * either dragEnded() or tapped(). The marker neither moves itself nor changes the event; that is
 * left to whoever receives the signals.
 */
#include "audio/widgets/WaveformMarker.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "UI/theme/AppColors.h"
#include "audio/widgets/GuitarPickClipper.h"

namespace {
constexpr double kPickWidth = 50.0;
constexpr double kPickHeight = 54.0;
}  // namespace

WaveformMarker::WaveformMarker(AutomationEventPtr event, QWidget* parent)
    : QWidget(parent), _event(std::move(event)) {
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::SizeHorCursor);
    // Only the pick takes the mouse, so a neighbour's pick under the same box stays
    // reachable.
    setMask(QRegion(pickPath().toFillPolygon().toPolygon()));
    setAccessibleName(QStringLiteral("Event marker"));
}

// Serves both the mask and the painting, so the clickable area matches the visible pick. It is
// centred on kHalfWidth, 25 to either side, and starts 2 below the top.
QPainterPath WaveformMarker::pickPath() const {
    return GuitarPickClipper::getClip(QSizeF(kPickWidth, kPickHeight))
        .translated(kHalfWidth - kPickWidth / 2.0, 2.0);
}

void WaveformMarker::setLook(const QColor& color, bool selected) {
    if (color == _color && selected == _selected) return;
    _color = color;
    _selected = selected;
    update();
}

void WaveformMarker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(_color);
    p.drawPath(pickPath());
    if (_pastEnd) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(AppColors::red, 3, Qt::DashLine));
        p.drawPath(pickPath());
        p.setPen(Qt::NoPen);
    }
    if (_selected) {
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(kHalfWidth, 2.0 + kPickHeight * 0.6), 5.0, 5.0);
    }
}

void WaveformMarker::setPastEnd(bool pastEnd, qint64 trackMs) {
    const QString tip = pastEnd
                            ? QStringLiteral(
                                  "At %1 s, past the track's end (%2 s): it never plays. Drag it "
                                  "into the track or delete it.")
                                  .arg(double(_event->time) / 1000.0, 0, 'f', 1)
                                  .arg(double(trackMs) / 1000.0, 0, 'f', 1)
                            : QString();
    // Set before the early return, because the times in the text can change while the flag stays
    // the same.
    setToolTip(tip);
    if (pastEnd == _pastEnd) return;
    _pastEnd = pastEnd;
    update();
}

void WaveformMarker::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    _pressed = true;
    _dragging = false;
    // Taken in global coordinates, so the distance stays right even if the marker is moved under
    // the pointer during the drag.
    _pressX = e->globalPosition().x();
    e->accept();
}

void WaveformMarker::mouseMoveEvent(QMouseEvent* e) {
    if (!_pressed) return QWidget::mouseMoveEvent(e);
    const double dx = e->globalPosition().x() - _pressX;
    // The threshold counts only until the drag begins; after that small distances are reported
    // too, so a marker can be brought back to its start.
    if (!_dragging && std::abs(dx) < kDragThreshold) return;
    _dragging = true;
    // The whole distance from the press, not the step since the last move: going 30 right and then
    // 5 back reports 30, then 25.
    Q_EMIT dragged(dx);
}

void WaveformMarker::mouseReleaseEvent(QMouseEvent* e) {
    if (!_pressed || e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    _pressed = false;
    if (_dragging) {
        _dragging = false;
        Q_EMIT dragEnded();
    } else {
        Q_EMIT tapped();
    }
}
