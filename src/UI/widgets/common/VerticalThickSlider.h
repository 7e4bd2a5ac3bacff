#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>

#include "UI/widgets/common/SliderGesture.h"
#include "UI/widgets/common/SliderMath.h"

class InputDialog;

// The vertical twin of ThickSlider, for the bands of an equalizer: dragging up raises
// the value, and straying sideways slows it (x0.5 beyond one slider width from the
// middle line, x0.25 beyond 2.5, x0.125 beyond 4 and x0.0625 beyond 5.5). The thumb
// always follows the owner's value (no hold), and a drag that begins horizontally is
// left to the widgets around it.
class VerticalThickSlider : public QWidget {
    Q_OBJECT
public:
    explicit VerticalThickSlider(QWidget* parent = nullptr);

    void setLabel(const QString& label);
    const QString& label() const { return _label; }
    void setRange(double min, double max);
    double minimum() const { return _min; }
    double maximum() const { return _max; }
    void setValue(double value);
    double value() const { return _value; }
    void setActiveColor(const QColor& color);
    QColor activeColor() const { return _activeColor; }
    void setLabelFormatter(std::function<QString(double)> formatter);
    void setSkipEmitCount(int count);
    void setMaximumSliderWidth(int width);

    double fraction() const { return _fraction; }
    double positionValue() const;
    double fineFactor() const { return _fineFactor; }
    int moveCount() const { return _moveCount; }
    QString valueText() const { return _formatter(_value); }
    // The value stands above and the label below the stretch the thumb runs along, so
    // that the thumb covers neither at any value.
    slider_math::TextBoxes textBoxes() const;
    QRectF thumbRect() const;

    InputDialog* openValueEntry();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void dragStarted(double value);
    void changed(double value, bool skip);
    void dragEnded(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void report(const std::function<void()>& emitReports);

private:
    QRectF textColumn() const;
    // The top and bottom of the stretch the thumb runs along.
    std::pair<double, double> thumbTravel() const;
    double trackWidth() const { return width() - 1.0; }
    double trackHeight() const { return height(); }
    void dragStart(const QPointF& position);
    void dragUpdate(const QPointF& position);
    void dragEnd();

    QString _label;
    double _min = 0.0;
    double _max = 1.0;
    double _value = 0.0;
    QColor _activeColor;
    std::function<QString(double)> _formatter;
    int _skipEmitCount = 3;
    int _maxWidth = 47;

    double _fraction = 0.5;
    // While a movement is reported: the value an owner hands back from inside the report
    // leaves the thumb where it is.
    bool _reporting = false;
    double _position = 0.0;
    int _moveCount = 0;
    double _fineFactor = 1.0;
    QPointF _lastPosition;

    SliderGesture _gesture{SliderGesture::Axis::vertical};
};
