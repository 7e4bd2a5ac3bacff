#include "UI/widgets/common/ShownClock.h"

#include <QEvent>
#include <QWidget>

ShownClock::ShownClock(QWidget* widget, qint64 periodMs, std::function<void()> tick)
    : QObject(widget), _widget(widget), _periodMs(periodMs), _tick(std::move(tick)) {
    _shown = widget && widget->isVisible();
    if (widget) widget->installEventFilter(this);
}

ShownClock::~ShownClock() {
    _timer.cancel();
}

void ShownClock::setWanted(bool wanted) {
    if (wanted == _wanted) return;
    _wanted = wanted;
    refresh();
}

// Minimising the window sends its widgets a hide event while they still count as
// visible, so the events, not isVisible(), say whether the widget is on screen.
bool ShownClock::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _widget) {
        if (event->type() == QEvent::Show) {
            _shown = true;
            refresh();
        } else if (event->type() == QEvent::Hide) {
            _shown = false;
            refresh();
        }
    }
    return QObject::eventFilter(watched, event);
}

void ShownClock::refresh() {
    const bool run = _wanted && _shown;
    if (run == _timer.isActive()) return;
    if (!run) {
        _timer.cancel();
        return;
    }
    QPointer<ShownClock> self(this);
    _timer = Scheduler::instance().periodic(_periodMs, [self] {
        if (self && self->_tick) self->_tick();
    });
}
