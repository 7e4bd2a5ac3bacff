#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QWidget>

#include "UI/widgets/common/SliderGesture.h"
#include "UI/widgets/common/SliderMath.h"

class QPainter;

// What the two horizontal thick sliders (ThickSlider, ThickRangeSlider) share beyond the
// slider arithmetic: their settings, the press-then-drag gesture, the slow-down as the
// pointer strays from the slider, the count of reported movements and the drawing of
// the groove, the handles and the texts. Each slider adds what its value is and how a
// drag moves it.
class ThickSliderBase : public QWidget {
    Q_OBJECT
public:
    void setLabel(const QString& label);
    const QString& label() const { return _label; }
    double minimum() const { return _min; }
    double maximum() const { return _max; }
    void setActiveColor(const QColor& color);
    QColor activeColor() const { return _activeColor; }
    // One movement in count is reported with skip false; count must be at least 1.
    void setSkipEmitCount(int count);
    int skipEmitCount() const { return _skipEmitCount; }
    // A disabled slider is greyed and drags move nothing.
    void setSliderEnabled(bool enabled);
    bool isSliderEnabled() const { return _enabled; }
    // Greyed by either switch (its own or the widget's, as a page greys what needs the
    // amplifier): such a slider takes no value by any way, typed ones included.
    bool takesValues() const { return _enabled && isEnabled(); }
    // When false (the default), a drag that begins vertically is left to the widgets
    // around the slider: its mouse events are ignored and so reach the parents.
    void setHandleVerticalDrag(bool handle) { _handleVerticalDrag = handle; }
    bool handlesVerticalDrag() const { return _handleVerticalDrag; }
    void setMaximumSliderHeight(int height);
    double fineFactor() const { return _fineFactor; }
    int moveCount() const { return _moveCount; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The texts stand in a row above the bar the thumbs run along, so that no thumb
    // covers them at any value and any size.
    slider_math::TextBoxes textBoxes() const;
    virtual QString valueText() const = 0;

protected:
    explicit ThickSliderBase(QWidget* parent);

    double trackWidth() const { return width() - 1.0; }

    // The gesture's steps, in the order the pointer makes them.
    virtual void dragStart(const QPointF& position) = 0;
    virtual void dragUpdate(const QPointF& position) = 0;
    virtual void dragEnd() = 0;
    virtual void doubleClicked() {}

    // A drag's move to position: the movement along the track, slowed by the fine
    // factor the pointer's distance from the middle line gives (thresholds in slider
    // heights). Repaints when the factor changes.
    double dragMove(const QPointF& position, const double (&thresholds)[4]);
    // Counts a reported movement: true (skip) for all but one in skipEmitCount.
    bool countMove();

    // The painting both share: the faint groove under the whole track, the colours of
    // the filled part and of the handles, a handle standing at a fraction of the track,
    // and the label and value texts.
    void paintGroove(QPainter& p) const;
    QColor fillColor() const;
    QColor handleColor() const;
    QRectF handleRectAt(double fraction) const;
    // The filled part of the bar between two points of the track.
    QRectF fillRect(double from, double to) const;
    void paintTexts(QPainter& p) const;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

    QString _label;
    double _min = 0.0;
    double _max = 1.0;
    QColor _activeColor;
    int _skipEmitCount = 1;
    bool _enabled = true;
    bool _handleVerticalDrag = false;
    int _maxHeight = 50;
    int _moveCount = 0;
    double _fineFactor = 1.0;
    QPointF _lastPosition;

private:
    // The text row's height and the pixel size of its font; the bar takes the rest.
    double textRowHeight() const;
    int textPixelSize() const;
    QRectF textRow() const;

    SliderGesture _gesture{SliderGesture::Axis::horizontal};
};
