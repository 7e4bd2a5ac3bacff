#pragma once

#include <QObject>
#include <functional>

#include "utilities/Scheduler.h"

class QAbstractButton;

// Makes a button repeat its action while held: once at the press, then after the delay
// and every interval after that, until the button is released (or the pointer leaves
// it). Attach it to the button and connect nothing to the button's clicked signal.
class HoldToRepeat : public QObject {
    Q_OBJECT
public:
    HoldToRepeat(QAbstractButton* button, std::function<void()> action, int delayMs = 800,
                 int intervalMs = 200);
    ~HoldToRepeat() override;

    bool isPressed() const { return _pressed; }

private:
    void pressDown();
    void release();
    void repeatStep();

    std::function<void()> _action;
    int _delayMs;
    int _intervalMs;
    bool _pressed = false;
    TimerHandle _timer;
};
