#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "UI/widgets/ValueAnimation.h"

class EffectChainButton;
class NuxDevice;
class Preset;

// The row of effect slot buttons, in the order of the preset's chain. Its height follows
// its own width: (width - 12) / slots / 0.8, between 10 and 60, so every button shows
// whatever holds the bar. It changes nothing itself: taps, swipes and moves go to the
// callbacks.
class EffectChainBar : public QWidget {
    Q_OBJECT
public:
    explicit EffectChainBar(QWidget* parent = nullptr);
    ~EffectChainBar() override;

    std::function<void(int slot)> onTap;
    std::function<void(int slot)> onSwitch;
    // Down on a focused slot.
    std::function<void(int slot)> onDown;
    // from: the slot's position; to: its position after the move.
    std::function<void(int from, int to)> onReorder;

    // Reads the model and preset again.
    void setup(NuxDevice* device, Preset* preset, bool reorderable);

    static int barHeight(int width, int slots);
    int buttonCount() const { return int(_buttons.size()); }
    EffectChainButton* button(int position) const;
    bool isReorderable() const { return _reorderable; }
    // The position a button dropped with its middle at x takes.
    int dropPosition(double x) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // How much higher than its place a moved button is drawn, reached easing in and out
    // over liftMs.
    static constexpr int liftHeight = 15;
    static constexpr qint64 liftMs = 150;
    // How far the moved button is lifted now, 0..liftHeight.
    double liftOffset() const;
    // The transparent surface over the window that shows the moved button; null while
    // nothing moves.
    QWidget* liftSurface() const { return _liftSurface; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutButtons();
    void onMoveStarted(int index, QPointF at);
    void onMoveUpdated(int index, QPointF at);
    void onMoveEnded(int index, QPointF at);
    void placeLiftSurface(const EffectChainButton* b);

    NuxDevice* _device = nullptr;
    Preset* _preset = nullptr;
    bool _reorderable = false;
    std::vector<EffectChainButton*> _buttons;
    int _dragIndex = -1;
    double _dragOffset = 0;
    QPointer<QWidget> _liftSurface;
    std::unique_ptr<ValueAnimation> _lift;
};
