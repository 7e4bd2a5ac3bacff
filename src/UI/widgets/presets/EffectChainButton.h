#pragma once

#include <QColor>
#include <QPointF>
#include <QWidget>

#include "bluetooth/devices/ProcessorInfo.h"

// One effect slot of the chain bar: the slot's icon in a box over its short name, in
// the slot's colour while it is on and grey while it is off, filled when it is the slot
// being edited (and then drawn 5 pixels higher). A click selects the slot, a vertical
// swipe asks to switch it; a horizontal drag is the bar's (a move on chains that can be
// reordered, nothing otherwise).
class EffectChainButton : public QWidget {
    Q_OBJECT
public:
    EffectChainButton(int index, QWidget* parent = nullptr);

    void setup(const ProcessorInfo& info, bool enabled, bool selected, const QColor& color);
    int index() const { return _index; }
    void setIndex(int index);
    const ProcessorInfo& processorInfo() const { return _info; }
    bool slotOn() const { return _enabled; }
    bool isSelected() const { return _selected; }
    // The colour the button is drawn in.
    QColor drawColor() const;
    // While the bar moves it, it draws the button lifted on its own surface: the button
    // itself then draws nothing.
    void setLifted(bool lifted);
    bool isLifted() const { return _lifted; }

    // Width to height of a button.
    static constexpr double aspectRatio = 0.8;

Q_SIGNALS:
    void tapped(int index);
    // Down on the focused slot: on to what edits it.
    void downPressed(int index);
    void switchRequested(int index);
    // A horizontal drag: started, moved by the pointer (in the bar's coordinates), ended.
    void moveStarted(int index, QPointF barPosition);
    void moveUpdated(int index, QPointF barPosition);
    void moveEnded(int index, QPointF barPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Gesture { none, pending, vertical, horizontal };

    int _index;
    ProcessorInfo _info;
    bool _enabled = true;
    bool _selected = false;
    bool _lifted = false;
    QColor _color;
    Gesture _gesture = Gesture::none;
    QPointF _pressGlobal;
};
