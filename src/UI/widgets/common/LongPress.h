#pragma once

#include <QPointF>
#include <QtGlobal>
#include <functional>

#include "utilities/Scheduler.h"

// Tells a press from a long press, for every widget that reacts to both. The owner
// passes its pointer events on: a press held for ms without moving more than slop
// pixels runs the long-press action (once); a release before that, still within slop
// of where it went down, is a short press. A press that moves farther is neither: it
// became a scroll or a slip. Positions are global, so a widget that moves under the
// pointer does not look like a move.
class LongPress {
public:
    static constexpr qint64 ms = 500;
    static constexpr int slop = 8;

    explicit LongPress(std::function<void()> onLongPress);
    ~LongPress();
    LongPress(const LongPress&) = delete;
    LongPress& operator=(const LongPress&) = delete;

    // A press at globalPos. Unarmed, it still tells a short press but never fires (a
    // row that takes no long press, a list item that cannot be picked up).
    void press(const QPointF& globalPos, bool armed = true);
    void move(const QPointF& globalPos);
    // Ends the press at globalPos; true when it was a short press.
    bool release(const QPointF& globalPos);
    // Forgets the press and whether it fired: no long press, no short press (the
    // widget was hidden, the list under it changed).
    void cancel();

    // A press is down and may still end as a short press.
    bool isPressed() const { return _pressed; }
    // The current (or last) press became a long press.
    bool fired() const { return _fired; }
    QPointF pressPos() const { return _pressPos; }

private:
    bool slipped(const QPointF& globalPos) const;

    std::function<void()> _onLongPress;
    TimerHandle _timer;
    QPointF _pressPos;
    bool _pressed = false;
    bool _fired = false;
};
