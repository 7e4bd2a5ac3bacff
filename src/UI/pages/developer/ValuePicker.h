#pragma once

#include <QWidget>

// A number picker: the value in the middle with its neighbours in grey beside it. The
// wheel, the arrow keys and a click on a neighbour step the value; only such user steps
// are reported, not setValue().
class ValuePicker : public QWidget {
    Q_OBJECT
public:
    ValuePicker(int minimum, int maximum, QWidget* parent = nullptr);

    void setValue(int value);
    int value() const { return _value; }
    int minimum() const { return _min; }
    int maximum() const { return _max; }
    // A step by the user, as the wheel makes it.
    void step(int delta);

    static constexpr int itemWidth = 60;
    static constexpr int itemHeight = 50;
    QSize sizeHint() const override { return {3 * itemWidth, itemHeight}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void valueChanged(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int _min;
    int _max;
    int _value;
    int _wheelRest = 0;
};
