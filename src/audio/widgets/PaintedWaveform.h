#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "audio/WaveformZoom.h"
#include "audio/models/AutomationEvent.h"

class AutomationController;
class WaveformData;
class WaveformMarker;
class WaveformPainter;

// The song editor's waveform: the overview of the whole track (tap or drag to move the
// visible range), the zoom band (tap to report a point index, drag to pan, wheel or
// pinch to zoom) and the strip of event markers (tap to select, drag to move).
class PaintedWaveform : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStripHeight = 56;

    struct Callbacks {
        // A tap on the zoom band, with the point index under it.
        std::function<void(qint64 index)> onTap;
        // A marker was selected, or its drag ended.
        std::function<void()> onMarkerChanged;
        // Points per pixel of the zoom band and points per millisecond of the track.
        std::function<void(double pointsPerPixel, double pointsPerMs)> timingData;
        // The track's length in milliseconds (0 while unknown); the player's when not
        // given.
        std::function<qint64()> trackMs;
    };

    PaintedWaveform(AutomationController& controller, std::vector<QColor> channelColors,
                    Callbacks callbacks, QWidget* parent = nullptr);
    ~PaintedWaveform() override;

    void setData(std::shared_ptr<WaveformData> data);
    const std::shared_ptr<WaveformData>& data() const { return _data; }
    void setPlayPosition(qint64 index);
    void setShownEventType(std::optional<AutomationEventType> type);
    std::optional<AutomationEventType> shownEventType() const { return _shownType; }
    void setChannelColors(std::vector<QColor> colors);

    // Takes the values set since the last call: reports the timing, lays out the
    // markers and repaints the bands.
    void rebuild();

    const WaveformZoom& zoom() const { return _zoom; }
    QWidget* overviewBand() const;
    QWidget* zoomBand() const;
    QWidget* markerStrip() const { return _strip; }
    // The markers in event list order.
    std::vector<WaveformMarker*> markers() const;
    // The painter of a band as it would draw now.
    WaveformPainter painter(bool overview) const;
    // The marker colour of an event: its channel's colour, grey for a preset event
    // without a preset or a channel outside the colour list.
    QColor markerColor(const AutomationEvent& e) const;

    // The bands' gestures, in band coordinates.
    void overviewScroll(double x);
    void zoomTapAt(double x);
    void zoomPanStart(double x);
    void zoomPanTo(double x);
    void zoomBy(double factor, double focalX);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class Band;
    void layoutMarkers();
    void takeWidth();
    void markerDragged(WaveformMarker* marker, double totalDx);
    void markerReleased(WaveformMarker* marker, bool dragged);
    double durationMs() const;

    AutomationController& _controller;
    std::vector<QColor> _channelColors;
    Callbacks _callbacks;
    std::shared_ptr<WaveformData> _data;
    qint64 _playPosition = 0;
    std::optional<AutomationEventType> _shownType = AutomationEventType::preset;
    WaveformZoom _zoom;
    double _pointsPerPixel = 0.0;
    double _pointsPerMs = 0.0;
    Band* _overview = nullptr;
    Band* _zoomBand = nullptr;
    QWidget* _strip = nullptr;
    std::map<AutomationEvent*, QPointer<WaveformMarker>> _markers;
    // The time of the dragged event when its drag started.
    qint64 _dragStartTime = 0;
    bool _dragging = false;
};
