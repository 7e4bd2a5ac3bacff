#pragma once

#include <QColor>
#include <QWidget>

#include "audio/models/AutomationEvent.h"

// One event's marker on the song editor's marker strip: a guitar pick in the channel
// colour, with a dot while its event is selected. It reports taps and horizontal drags;
// the waveform view decides what they do.
class WaveformMarker : public QWidget {
    Q_OBJECT
public:
    // The marker's left edge lies this far left of its event's place.
    static constexpr int kHalfWidth = 37;
    static constexpr int kWidth = 2 * kHalfWidth;
    static constexpr int kHeight = 54;
    // A press that moves less than this is a tap.
    static constexpr int kDragThreshold = 4;

    WaveformMarker(AutomationEventPtr event, QWidget* parent = nullptr);

    const AutomationEventPtr& event() const { return _event; }
    void setLook(const QColor& color, bool selected);
    // Marks an event whose time lies past the track's end (its marker stands at the end):
    // it never plays, and the marker says so.
    void setPastEnd(bool pastEnd, qint64 trackMs);
    bool pastEnd() const { return _pastEnd; }
    QColor color() const { return _color; }
    bool selected() const { return _selected; }
    // The pick's outline in the marker's coordinates.
    QPainterPath pickPath() const;

Q_SIGNALS:
    void tapped();
    // The horizontal movement since the press, in pixels.
    void dragged(double totalDx);
    void dragEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    AutomationEventPtr _event;
    QColor _color;
    bool _selected = false;
    bool _pastEnd = false;
    bool _pressed = false;
    bool _dragging = false;
    double _pressX = 0.0;
};
