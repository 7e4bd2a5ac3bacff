/*
 * Draws a turning arc whose position follows the scheduler's clock rather than a count of frames.
 * Showing the widget restarts the clock and a periodic update(), and each paint works out the arc
 * anew. Hiding or destroying it cancels the frames.
 */
#include "UI/widgets/ProgressSpinner.h"

#include <QPainter>
#include <QPointer>
#include <cmath>

#include "UI/theme/AppColors.h"

namespace {
constexpr qint64 frameMs = 33;
constexpr double turnMs = 1400.0;
}  // namespace

ProgressSpinner::ProgressSpinner(int size, QWidget* parent)
    : QWidget(parent), _size(size), _color(AppColors::lightBlue) {
    setFixedSize(size, size);
    setAccessibleName(QStringLiteral("In progress"));
}

ProgressSpinner::~ProgressSpinner() {
    _frames.cancel();
}

void ProgressSpinner::setColor(const QColor& color) {
    _color = color;
    update();
}

void ProgressSpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _startMs = Scheduler::instance().nowMs();
    // The guarded pointer turns null with the widget, so a frame that fires after that does
    // nothing.
    QPointer<ProgressSpinner> self(this);
    _frames.cancel();
    _frames = Scheduler::instance().periodic(frameMs, [self] {
        if (self) self->update();
    });
}

void ProgressSpinner::hideEvent(QHideEvent* event) {
    _frames.cancel();
    QWidget::hideEvent(event);
}

void ProgressSpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = double(Scheduler::instance().nowMs() - _startMs) / turnMs;
    const double stroke = std::max(3.0, _size / 10.0);
    const QRectF r = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    // The arc grows and shrinks while the whole turns, as platform spinners do.
    const double phase = t - std::floor(t);
    // 30 degrees at phase 0, 270 at phase 0.5 (700 ms in), then back to 30.
    const double span = 30.0 + 240.0 * (0.5 - 0.5 * std::cos(phase * 2 * M_PI));
    // Taken from t, not phase, so the angle doesn't jump when a cycle ends. Negative angles run
    // clockwise, and drawArc counts in sixteenths of a degree.
    const double start = -t * 360.0 * 1.3;
    QPen pen(_color, stroke, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.drawArc(r, int(start * 16), int(-span * 16));
}
