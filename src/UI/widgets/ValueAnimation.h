#pragma once

#include <functional>

#include "utilities/Scheduler.h"

class QWidget;

// A number moved towards a target over a fixed time, in frames paced by the Scheduler
// (so tests run a drawer's widening in virtual time). A new target starts from where
// the value is now; the finished callback runs once the target is reached.
class ValueAnimation {
public:
    ValueAnimation(double value, qint64 durationMs, std::function<void(double)> onValue,
                   std::function<void()> onFinished = nullptr);
    ~ValueAnimation();
    ValueAnimation(const ValueAnimation&) = delete;
    ValueAnimation& operator=(const ValueAnimation&) = delete;

    void animateTo(double target);
    // Animations after this use the curve (progress 0..1 to eased 0..1); the default
    // eases in and out.
    void setCurve(std::function<double(double)> curve) { _curve = std::move(curve); }
    void setDuration(qint64 durationMs) { _durationMs = durationMs < 1 ? 1 : durationMs; }
    static double easeInOutQuad(double t);
    static double easeOutCubic(double t);
    // Jumps without animating (and without the finished callback).
    void setValue(double value);

    double value() const { return _value; }
    double target() const { return _to; }
    bool isRunning() const { return _frames.isActive(); }

    static constexpr qint64 frameMs = 16;

private:
    void step();

    double _value;
    double _from = 0.0;
    double _to;
    qint64 _durationMs;
    qint64 _startMs = 0;
    std::function<void(double)> _onValue;
    std::function<void()> _onFinished;
    std::function<double(double)> _curve;
    TimerHandle _frames;
};

// What fades a widget in or out draws it at this opacity (0..1); at 1 or more the widget
// draws plainly again, without an effect.
void setWidgetOpacity(QWidget* widget, double opacity);
