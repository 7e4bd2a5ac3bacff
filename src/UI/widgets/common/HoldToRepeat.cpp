#include "UI/widgets/common/HoldToRepeat.h"

#include <QAbstractButton>
#include <QPointer>

HoldToRepeat::HoldToRepeat(QAbstractButton* button, std::function<void()> action, int delayMs,
                           int intervalMs)
    : QObject(button), _action(std::move(action)), _delayMs(delayMs), _intervalMs(intervalMs) {
    button->setAutoRepeat(false);
    connect(button, &QAbstractButton::pressed, this, &HoldToRepeat::pressDown);
    connect(button, &QAbstractButton::released, this, &HoldToRepeat::release);
}

HoldToRepeat::~HoldToRepeat() {
    _timer.cancel();
}

void HoldToRepeat::pressDown() {
    _timer.cancel();
    _pressed = true;
    // The action may remove the button, and this with it.
    QPointer<HoldToRepeat> self(this);
    if (auto action = _action) action();
    if (!self || !_pressed) return;
    _timer = Scheduler::instance().singleShot(_delayMs, [self] {
        if (self && self->_pressed) self->repeatStep();
    });
}

void HoldToRepeat::release() {
    _pressed = false;
    // Each press owns its chain of repeats: a quick release and press again must not
    // leave the first press's chain running beside the second's.
    _timer.cancel();
}

void HoldToRepeat::repeatStep() {
    if (!_pressed) return;
    QPointer<HoldToRepeat> self(this);
    if (auto action = _action) action();
    if (!self || !_pressed) return;
    _timer = Scheduler::instance().singleShot(_intervalMs, [self] {
        if (self) self->repeatStep();
    });
}
