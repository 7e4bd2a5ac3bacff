#pragma once

#include <QPointF>

class QMouseEvent;

// The press-then-drag decision both thick sliders make. A left press waits until the
// pointer has moved a few pixels; a move mostly across the slider's own axis is then
// left to the widgets around it (its events ignored, so they reach the parents),
// otherwise the drag starts.
class SliderGesture {
public:
    enum class Axis { horizontal, vertical };
    // What a move means to the slider.
    enum class Move { none, start, drag };

    explicit SliderGesture(Axis axis) : _axis(axis) {}

    void press(QMouseEvent* event);
    // With passCrossAxis false a drag across the axis is the slider's too.
    Move move(QMouseEvent* event, bool passCrossAxis = true);
    // True when the release ends a drag.
    bool release(QMouseEvent* event);
    // True for a left double click, which ends any gesture.
    bool doubleClick(QMouseEvent* event);
    QPointF pressPosition() const { return _pressPosition; }

private:
    enum class State { idle, pending, dragging, passed };

    Axis _axis;
    State _state = State::idle;
    QPointF _pressPosition;
};
