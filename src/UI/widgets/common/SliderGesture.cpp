/*
 * Sorts a slider's mouse events into clicks, drags and movements meant for the surrounding
 * widgets. press arms the gesture, move decides once which kind it is and keeps to that decision,
 * and release or a left double click returns it to idle.
 */
#include "UI/widgets/common/SliderGesture.h"

#include <QMouseEvent>
#include <cmath>

namespace {
constexpr double dragSlop = 3.0;
}  // namespace

void SliderGesture::press(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    _state = State::pending;
    _pressPosition = event->position();
    event->accept();
}

SliderGesture::Move SliderGesture::move(QMouseEvent* event, bool passCrossAxis) {
    switch (_state) {
        case State::idle:
        case State::passed:
            event->ignore();
            return Move::none;
        case State::pending: {
            const QPointF d = event->position() - _pressPosition;
            if (std::abs(d.x()) < dragSlop && std::abs(d.y()) < dragSlop) return Move::none;
            const double along = _axis == Axis::horizontal ? std::abs(d.x()) : std::abs(d.y());
            const double across = _axis == Axis::horizontal ? std::abs(d.y()) : std::abs(d.x());
            // On a horizontal slider a move of (2, 5) is passed on, while a tie such as (4, 4)
            // starts a drag.
            if (across > along && passCrossAxis) {
                _state = State::passed;
                event->ignore();
                return Move::none;
            }
            _state = State::dragging;
            // The deciding move reports start; drag is reported from the next move on.
            return Move::start;
        }
        case State::dragging:
            return Move::drag;
    }
    return Move::none;
}

bool SliderGesture::release(QMouseEvent* event) {
    const State was = _state;
    _state = State::idle;
    // The release follows the ignored moves to the parents.
    if (was == State::passed) event->ignore();
    return was == State::dragging;
}

bool SliderGesture::doubleClick(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return false;
    _state = State::idle;
    return true;
}
