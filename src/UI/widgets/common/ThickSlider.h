#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "UI/widgets/common/ThickSliderBase.h"

class InputDialog;

// How a slider's typed value relates to a parameter's manual-entry units (a delay
// typed in milliseconds while the slider runs 0..100, say).
struct ManualEntryUnits {
    // The parameter's own value, in entry units: the dialog's initial text.
    std::function<double()> current;
    // A value in slider units, in entry units: used for the ends of the range.
    std::function<double(double)> toEntry;
    // A typed value back in slider units; also stores it in the parameter.
    std::function<double(double)> fromEntry;
};

// The program's own horizontal slider for dragged values: a wide bar with the label at
// the left and the value at the right. Dragging moves the value by the pointer's
// movement (no jump to the pointer), and the further the pointer strays above or below
// the slider, the slower it moves: x0.5 beyond 2 slider heights from the middle line,
// x0.25 beyond 3, x0.125 beyond 4.5 and x0.0625 beyond 6. A double click opens a dialog
// for typing a value.
//
// Every movement is reported by changed(value, skip), skip being false for one movement
// in skipEmitCount (counted over the slider's whole life); the end of a drag and a typed
// value are reported with skip false, so owners send a value only when skip is false.
//
// setValue() is how the owner hands its value back. The first setValue() after a
// movement keeps the slider's own position (the owner may echo an older or coarser
// value); later ones move the thumb (a knob turned on the amplifier, say).
class ThickSlider : public ThickSliderBase {
    Q_OBJECT
public:
    explicit ThickSlider(QWidget* parent = nullptr);

    void setRange(double min, double max);
    void setValue(double value);
    double value() const { return _value; }
    void setLabelFormatter(std::function<QString(double)> formatter);
    // A disabled slider (setSliderEnabled) is greyed and drags move nothing, but a drag
    // start is still reported and a typed value is still accepted, so QWidget's own
    // enabled flag (which would block the double click) is left alone.
    void setManualEntry(std::optional<ManualEntryUnits> units) { _manualEntry = std::move(units); }

    // The thumb position as a fraction of the track, and its value.
    double fraction() const { return _fraction; }
    double positionValue() const;
    QString valueText() const override;
    QRectF handleRect() const { return handleRectAt(_fraction); }

    // An arrow key moves the value by the range over this many steps.
    static constexpr int keySteps = 100;

    // What a double click does: opens "Enter Value"; a greyed slider opens nothing (null).
    InputDialog* openValueEntry();

Q_SIGNALS:
    void dragStarted(double value);
    void changed(double value, bool skip);
    void dragEnded(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void dragStart(const QPointF& position) override;
    void dragUpdate(const QPointF& position) override;
    void dragEnd() override;
    void doubleClicked() override;
    void addPercentage(double dx);
    void announce();
    void moveByKey(double value);

    double _value = 0.0;
    std::function<QString(double)> _formatter;
    std::optional<ManualEntryUnits> _manualEntry;

    double _fraction = 0.5;
    double _position = 0.0;
    bool _holdPosition = false;
};
