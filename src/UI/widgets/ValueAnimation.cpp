/*
 * Moves a number towards a target over a fixed time and reports each value through a callback.
 * animateTo() starts periodic frames, step() eases the value by elapsed time, and setValue() stops
 * them and jumps. A separate helper applies an opacity to a widget.
 */
#include "UI/widgets/ValueAnimation.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>
#include <algorithm>
#include <cmath>

// At least 1 ms, so step() never divides by zero.
ValueAnimation::ValueAnimation(double value, qint64 durationMs, std::function<void(double)> onValue,
                               std::function<void()> onFinished)
    : _value(value),
      _to(value),
      _durationMs(std::max<qint64>(1, durationMs)),
      _onValue(std::move(onValue)),
      _onFinished(std::move(onFinished)) {}

ValueAnimation::~ValueAnimation() {
    _frames.cancel();
}

// Starts from the current value, so a new target midway causes no jump. Already at the target, it
// reports only the finish.
void ValueAnimation::animateTo(double target) {
    _frames.cancel();
    _to = target;
    if (_value == target) {
        if (_onFinished) _onFinished();
        return;
    }
    _from = _value;
    _startMs = Scheduler::instance().nowMs();
    // The frame callback only runs while this object lives: the destructor cancels it.
    _frames = Scheduler::instance().periodic(frameMs, [this] { step(); });
}

void ValueAnimation::setValue(double value) {
    _frames.cancel();
    _value = _to = value;
    if (_onValue) _onValue(_value);
}

void ValueAnimation::step() {
    const double t = std::clamp(
        double(Scheduler::instance().nowMs() - _startMs) / double(_durationMs), 0.0, 1.0);
    const double eased = _curve ? _curve(t) : easeInOutQuad(t);
    // For 0 to 10 over 200 ms, 50 ms gives t 0.25, eased 0.125 and value 1.25. The end takes the
    // target itself, free of rounding.
    _value = t >= 1.0 ? _to : _from + (_to - _from) * eased;
    if (_onValue) _onValue(_value);
    if (t >= 1.0) {
        // Cancelled before the finish callback, so an animation started from there keeps its
        // frames.
        _frames.cancel();
        if (_onFinished) _onFinished();
    }
}

double ValueAnimation::easeInOutQuad(double t) {
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}

double ValueAnimation::easeOutCubic(double t) {
    return 1 - std::pow(1 - t, 3);
}

void setWidgetOpacity(QWidget* widget, double opacity) {
    if (!widget) return;
    if (opacity >= 1.0) {
        // Removing the effect also deletes it, and the widget paints directly again.
        widget->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(std::clamp(opacity, 0.0, 1.0));
}
