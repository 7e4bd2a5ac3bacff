/*
 * Sorts a press into short, long or slipped with one flag: the timer, a slip or the release clears
 * _pressed, whichever comes first, so the outcomes exclude each other.
 */
#include "UI/widgets/common/LongPress.h"

LongPress::LongPress(std::function<void()> onLongPress) : _onLongPress(std::move(onLongPress)) {}

// The timer holds a pointer to this object: it must not outlive it.
LongPress::~LongPress() {
    _timer.cancel();
}

void LongPress::press(const QPointF& globalPos, bool armed) {
    _timer.cancel();
    _pressPos = globalPos;
    _pressed = true;
    _fired = false;
    if (!armed) return;
    _timer = Scheduler::instance().singleShot(ms, [this] {
        if (!_pressed) return;
        _pressed = false;
        _fired = true;
        if (_onLongPress) _onLongPress();
    });
}

bool LongPress::slipped(const QPointF& globalPos) const {
    return (globalPos - _pressPos).manhattanLength() > slop;
}

void LongPress::move(const QPointF& globalPos) {
    if (_pressed && slipped(globalPos)) {
        _timer.cancel();
        _pressed = false;
    }
}

bool LongPress::release(const QPointF& globalPos) {
    // The release point counts as a last move, so a jump without move events still slips: 6 across
    // and 3 down make 9, over the slop of 8.
    move(globalPos);
    const bool shortPress = _pressed;
    _timer.cancel();
    _pressed = false;
    return shortPress;
}

void LongPress::cancel() {
    _timer.cancel();
    _pressed = false;
    _fired = false;
}
