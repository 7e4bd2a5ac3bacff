#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "utilities/Scheduler.h"

class QWidget;

// A periodic timer for an animation: it runs only while its owner wants it (something
// on it changes) and its widget is on screen. A page left for another tab, a closed
// panel or a minimised window costs no wake-ups, and the clock comes back by itself
// when the widget is shown again.
class ShownClock : public QObject {
public:
    ShownClock(QWidget* widget, qint64 periodMs, std::function<void()> tick);
    ~ShownClock() override;

    // Whether what the clock animates is changing; the clock runs while this is true
    // and the widget is shown.
    void setWanted(bool wanted);
    bool isWanted() const { return _wanted; }
    bool isRunning() const { return _timer.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    QPointer<QWidget> _widget;
    qint64 _periodMs;
    std::function<void()> _tick;
    bool _wanted = false;
    bool _shown = false;
    TimerHandle _timer;
};
