#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <functional>

#include "UI/widgets/common/ThickSliderBase.h"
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
class ThickRangeSlider : public ThickSliderBase {
    Q_OBJECT
public:
    enum class Handle { start, end };

    explicit ThickRangeSlider(QWidget* parent = nullptr);

    void setRange(double min, double max);
    void setValues(const SliderRangeValues& values);
    const SliderRangeValues& values() const { return _values; }
    void setLabelFormatter(std::function<QString(const SliderRangeValues&)> formatter);

    // The handle positions as fractions of the track, as the last drag left them.
    SliderRangeValues fractions() const { return _fractions; }
    Handle activeHandle() const { return _active; }
    QString valueText() const override;
    // The rectangle each handle is drawn in.
    QRectF handleRect(Handle handle) const;

Q_SIGNALS:
    void changed(SliderRangeValues values, bool skip);
    void dragEnded(SliderRangeValues values);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Takes the owner's range again, as every layout does.
    void syncFromValues();
    SliderRangeValues lerpFractions() const;
    void dragStart(const QPointF& position) override;
    void dragUpdate(const QPointF& position) override;
    void dragEnd() override;
    void addPercentage(Handle handle, double dx);

    SliderRangeValues _values{0.0, 1.0};
    std::function<QString(const SliderRangeValues&)> _formatter;

    SliderRangeValues _fractions{0.2, 0.8};
    SliderRangeValues _pixels{0.0, 1.0};
    Handle _active = Handle::start;
};
