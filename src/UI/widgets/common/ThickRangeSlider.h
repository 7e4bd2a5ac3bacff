#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <functional>

#include "UI/widgets/common/SliderGesture.h"
#include "utilities/SliderRangeValues.h"

// The two-handle thick slider: a wide bar between two handles that selects a range,
// dragged like ThickSlider (by the pointer's movement, slower as the pointer strays
// from the slider: x0.5 beyond 1.5 slider heights from the middle line, x0.25 beyond
// 2.5, x0.125 beyond 4 and x0.0625 beyond 5.5). A drag moves the handle nearer to where
// it began (the end handle on a tie); the handles can meet but never cross.
//
// Every movement is reported by changed(range, skip), skip being false for one movement
// in skipEmitCount (counted over the slider's whole life); the end of a drag is
// reported with skip false and then by dragEnded.
//
// The slider always shows the range its owner hands it with setValues(): a drag moves
// its own handles and reports, and the handles stand where the owner puts them. An
// owner that does not take the reported range over sees the handles stay on its own.
// A double click does nothing (there is no typed entry).
class ThickRangeSlider : public QWidget {
    Q_OBJECT
public:
    enum class Handle { start, end };

    explicit ThickRangeSlider(QWidget* parent = nullptr);

    void setLabel(const QString& label);
    const QString& label() const { return _label; }
    void setRange(double min, double max);
    double minimum() const { return _min; }
    double maximum() const { return _max; }
    void setValues(const SliderRangeValues& values);
    const SliderRangeValues& values() const { return _values; }
    void setActiveColor(const QColor& color);
    void setLabelFormatter(std::function<QString(const SliderRangeValues&)> formatter);
    // One movement in count is reported with skip false; count must be at least 1.
    void setSkipEmitCount(int count);
    // A disabled slider is greyed and drags move nothing.
    void setSliderEnabled(bool enabled);
    bool isSliderEnabled() const { return _enabled; }
    // When false (the default) a drag that begins vertically is left to the widgets
    // around the slider.
    void setHandleVerticalDrag(bool handle) { _handleVerticalDrag = handle; }
    void setMaximumSliderHeight(int height);

    // The handle positions as fractions of the track, as the last drag left them.
    SliderRangeValues fractions() const { return _fractions; }
    Handle activeHandle() const { return _active; }
    double fineFactor() const { return _fineFactor; }
    QString valueText() const;
    // The rectangle each handle is drawn in.
    QRectF handleRect(Handle handle) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void changed(SliderRangeValues values, bool skip);
    void dragEnded(SliderRangeValues values);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    double trackWidth() const { return width() - 1.0; }
    // Takes the owner's range again, as every layout does.
    void syncFromValues();
    SliderRangeValues lerpFractions() const;
    void dragStart(const QPointF& position);
    void dragUpdate(const QPointF& position);
    void dragEnd();
    void addPercentage(Handle handle, double dx);

    QString _label;
    double _min = 0.0;
    double _max = 1.0;
    SliderRangeValues _values{0.0, 1.0};
    QColor _activeColor;
    std::function<QString(const SliderRangeValues&)> _formatter;
    int _skipEmitCount = 1;
    bool _enabled = true;
    bool _handleVerticalDrag = false;
    int _maxHeight = 50;

    SliderRangeValues _fractions{0.2, 0.8};
    SliderRangeValues _pixels{0.0, 1.0};
    int _moveCount = 0;
    double _fineFactor = 1.0;
    QPointF _lastPosition;
    Handle _active = Handle::start;

    SliderGesture _gesture{SliderGesture::Axis::horizontal};
};
