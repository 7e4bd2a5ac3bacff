#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "utilities/Scheduler.h"

class ValueAnimation;

// A horizontal strip of three whole numbers, the middle one being the owner's value,
// stepping by 1. Dragging the strip (or turning the wheel) scrolls it; the number that
// comes under the middle is reported, and shortly after the strip comes back to rest
// on the owner's value, so an owner that takes the reported number over sees it in the
// middle and one that does not sees its own value again.
//
// The first and last cells are empty so both ends of the range can stand in the
// middle. A picker whose maximum is below its minimum draws nothing and reports
// nothing.
class NumberPicker : public QWidget {
    Q_OBJECT
public:
    struct TextStyle {
        QFont font;
        QColor color;
    };

    explicit NumberPicker(QWidget* parent = nullptr);
    ~NumberPicker() override;

    void setRange(int minValue, int maxValue);
    int minValue() const { return _min; }
    int maxValue() const { return _max; }
    // The owner's value; a new one brings the strip to rest on it.
    void setValue(int value);
    int value() const { return _value; }
    // A step by the user, as a wheel notch makes it: the strip moves delta cells from
    // the owner's value and reports the number it stops on.
    void step(int delta);
    // Without a callback scrolling reports nothing.
    void setOnChanged(std::function<void(int)> onChanged) { _onChanged = std::move(onChanged); }
    void setItemSize(double itemWidth, double itemHeight);
    double itemWidth() const { return _itemWidth; }
    void setTextStyle(const TextStyle& style);
    void setSelectedTextStyle(const TextStyle& style);
    // Shown instead of the number 0; empty for none.
    void setZeroLabel(const QString& label);

    // Scroll offset of the strip, in pixels from the first value in the middle.
    double offset() const { return _offset; }
    // The texts of the three cells in view, left to right ("" for an empty cell).
    QStringList visibleTexts() const;
    bool isEmptyRange() const { return _max < _min; }

    QSize sizeHint() const override;

    static constexpr qint64 settleDelayMs = 100;
    static constexpr qint64 centreMs = 300;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // The arrow keys step by one, Page Up and Page Down by ten; they reach the picker
    // only where its owner gives it a focus policy.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    double maxOffset() const;
    double valueOffset() const;
    // Moves the strip, then reacts as to any scroll.
    void scrollTo(double offset);
    void scrollListener();
    // Moves the strip without reporting (a rest position the program chose).
    void jumpTo(double offset);
    void maybeCenterValue();
    QString cellText(int cell) const;

    int _min = 0;
    int _max = 0;
    int _value = 0;
    std::function<void(int)> _onChanged;
    double _itemWidth = 60.0;
    double _itemHeight = 50.0;
    TextStyle _textStyle;
    TextStyle _selectedStyle;
    QString _zeroLabel;

    double _offset = 0.0;
    std::optional<int> _lastReported;
    bool _dragging = false;
    bool _pressed = false;
    bool _centring = false;
    double _lastX = 0.0;
    double _wheelRemainder = 0.0;
    std::unique_ptr<ValueAnimation> _animation;
    TimerHandle _settle;
};
