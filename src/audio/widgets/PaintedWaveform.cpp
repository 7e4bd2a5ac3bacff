/*
 * Draws a track in two bands above a strip of markers, all placed by one shared visible range,
 * _zoom. Mouse, wheel and pinch input reaches a band, which calls the owner's gesture methods;
 * those change _zoom and call rebuild(), which renews the scale figures, lays out the markers and
 * repaints. Markers send their taps and drags back by signals, and a drag writes straight into the
 * event's time. The setters only store values, so a rebuild() has to follow them before markers
 * and bands agree.
 */
#include "audio/widgets/PaintedWaveform.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "UI/theme/AppColors.h"
#include "audio/AutomationController.h"
#include "audio/WaveformData.h"
#include "audio/widgets/WaveformMarker.h"
#include "audio/widgets/WaveformPainter.h"

// One band: the overview or the zoom view. It paints with the owner's painter and turns
// mouse, wheel and pinch input into the owner's gestures.
class PaintedWaveform::Band : public QWidget {
public:
    Band(PaintedWaveform* owner, bool overview)
        : QWidget(owner), _owner(owner), _isOverview(overview) {
        setObjectName(overview ? QStringLiteral("WaveformOverview")
                               : QStringLiteral("WaveformZoom"));
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        setMinimumHeight(20);
        setCursor(overview ? Qt::PointingHandCursor : Qt::CrossCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        _owner->painter(_isOverview).paint(p, QSizeF(size()));
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Other buttons leave _pressed false, so the moves that follow them do nothing here.
        if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
        _pressed = true;
        _panning = false;
        _pressX = e->position().x();
        if (_isOverview) _owner->overviewScroll(_pressX);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!_pressed) return;
        const double x = e->position().x();
        if (_isOverview) {
            _owner->overviewScroll(x);
            return;
        }
        // Small jitter stays a tap. Once a pan has begun the threshold no longer applies, so the
        // view also follows the pointer back to where it was pressed.
        if (!_panning && std::abs(x - _pressX) < WaveformMarker::kDragThreshold) return;
        // Anchored at the press point, not at x, so the distance covered before the threshold
        // counts as well.
        if (!_panning) _owner->zoomPanStart(_pressX);
        _panning = true;
        _owner->zoomPanTo(x);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!_pressed || e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
        _pressed = false;
        // A release is a tap only if the threshold was never passed; the overview has already
        // acted on the press.
        if (!_isOverview && !_panning) _owner->zoomTapAt(e->position().x());
        _panning = false;
    }
    void wheelEvent(QWheelEvent* e) override {
        const QPoint d = e->angleDelta();
        const double x = e->position().x();
        if (d.x() != 0 && std::abs(d.x()) > std::abs(d.y())) {
            // A sideways scroll pans, a notch moving the view by a tenth of the band.
            _owner->zoomPanStart(x);
            // A notch is 120 units, so on a band 800 pixels wide it pans by 80 pixels.
            _owner->zoomPanTo(x + double(d.x()) / 120.0 * width() / 10.0);
        } else if (d.y() != 0) {
            // A notch of 120 gives a factor of about 1.2 and one of -120 its inverse, so equal
            // turns up and down cancel out.
            _owner->zoomBy(std::pow(1.0015, double(d.y())), x);
        }
        e->accept();
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::NativeGesture) {
            auto* g = static_cast<QNativeGestureEvent*>(e);
            if (g->gestureType() == Qt::ZoomNativeGesture) {
                // The gesture's value is the change since the last one: 0.05 becomes a factor of
                // 1.05.
                _owner->zoomBy(1.0 + g->value(), g->position().x());
                return true;
            }
        }
        return QWidget::event(e);
    }

private:
    PaintedWaveform* _owner;
    bool _isOverview;
    bool _pressed = false;
    bool _panning = false;
    double _pressX = 0.0;
};

PaintedWaveform::PaintedWaveform(AutomationController& controller,
                                 std::vector<QColor> channelColors, Callbacks callbacks,
                                 QWidget* parent)
    : QWidget(parent),
      _controller(controller),
      _channelColors(std::move(channelColors)),
      _callbacks(std::move(callbacks)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _overview = new Band(this, true);
    _zoomBand = new Band(this, false);
    _strip = new QWidget(this);
    _strip->setObjectName(QStringLiteral("WaveformMarkerStrip"));
    _strip->setFixedHeight(kStripHeight);
    _strip->setAttribute(Qt::WA_StyledBackground, true);
    // The rule names the strip's id, so the fill and the border do not spread to the markers,
    // which are its children.
    _strip->setStyleSheet(
        QStringLiteral("#WaveformMarkerStrip { background: black; border: 1px solid %1; }")
            .arg(AppColors::grey.name()));
    // The bands share the height left by the strip 1 to 2: at a height of 356, the strip takes 56,
    // the overview 100 and the zoom band 200.
    column->addWidget(_overview, 1);
    column->addWidget(_zoomBand, 2);
    column->addWidget(_strip);
}

PaintedWaveform::~PaintedWaveform() = default;

// Defined here because Band is incomplete in the header, where it could not be converted to a
// QWidget pointer.
QWidget* PaintedWaveform::overviewBand() const {
    return _overview;
}

QWidget* PaintedWaveform::zoomBand() const {
    return _zoomBand;
}

void PaintedWaveform::setData(std::shared_ptr<WaveformData> data) {
    if (data != _data) {
        WaveformPainter next = painter(false);
        WaveformPainter old = next;
        next.data = data;
        next.shouldRepaint(old);
    }
    _data = std::move(data);
}

void PaintedWaveform::setPlayPosition(qint64 index) {
    _playPosition = index;
}

void PaintedWaveform::setShownEventType(std::optional<AutomationEventType> type) {
    _shownType = type;
}

void PaintedWaveform::setChannelColors(std::vector<QColor> colors) {
    _channelColors = std::move(colors);
}

// A given callback wins even when it answers 0. The player's duration is in microseconds and is
// cut to whole milliseconds. Zero means unknown, which turns off zoom band taps and, after a
// rebuild, the markers.
double PaintedWaveform::durationMs() const {
    if (_callbacks.trackMs) return double(std::max<qint64>(0, _callbacks.trackMs()));
    const auto d = _controller.player().duration();
    return d && *d > 0 ? double(*d / 1000) : 0.0;
}

// Both bands get the same values apart from the overview flag. The controller is passed as a plain
// pointer, so the painter must not outlive it.
WaveformPainter PaintedWaveform::painter(bool overview) const {
    WaveformPainter p;
    p.data = _data;
    p.controller = &_controller;
    p.playPosition = _playPosition;
    p.trackMs = qint64(durationMs());
    p.start = _zoom.start;
    p.end = _zoom.end;
    p.overview = overview;
    p.shownType = _shownType;
    p.channelColors = _channelColors;
    return p;
}

QColor PaintedWaveform::markerColor(const AutomationEvent& e) const {
    return WaveformPainter::eventColor(e, _channelColors);
}

// The range is set up once, when there are at least two points and a width; later calls pass on
// only the width. The layout has no side margins, so this widget's width is also the bands'.
void PaintedWaveform::takeWidth() {
    if (!_data || _data->length() < 2 || width() <= 0) return;
    if (!_zoom.initialised)
        _zoom.initScaling(width(), _data->length());
    else
        _zoom.resize(width());
}

void PaintedWaveform::rebuild() {
    takeWidth();
    if (_zoom.initialised && _data) {
        const double t = durationMs();
        _pointsPerPixel = _zoom.pointsPerPixel();
        // 100000 points over 200000 ms give 0.5 points per millisecond; an unknown length gives 0,
        // which layoutMarkers() takes as no place for markers.
        _pointsPerMs = t > 0.0 ? double(_data->length()) / t : 0.0;
        if (_callbacks.timingData) _callbacks.timingData(_pointsPerPixel, _pointsPerMs);
    }
    layoutMarkers();
    _overview->update();
    _zoomBand->update();
}

std::vector<WaveformMarker*> PaintedWaveform::markers() const {
    std::vector<WaveformMarker*> out;
    // Walks the event list because the map is ordered by address; events without a live marker are
    // skipped.
    for (const auto& e : _controller.events()) {
        auto it = _markers.find(e.get());
        if (it != _markers.end() && it->second) out.push_back(it->second.data());
    }
    return out;
}

// Moves the markers still wanted from _markers to kept and creates the ones lacking. Reuse matters
// during a drag: this runs inside the dragged marker's own signal, and that marker has to survive
// to receive the next move.
void PaintedWaveform::layoutMarkers() {
    std::map<AutomationEvent*, QPointer<WaveformMarker>> kept;
    const bool placeable = _zoom.initialised && _shownType && _pointsPerMs > 0.0 &&
                           _zoom.end > _zoom.start && _data && _data->length() > 0;
    if (placeable) {
        const auto endMs = qint64(durationMs());
        for (const AutomationEventPtr& e : _controller.events()) {
            if (e->type != *_shownType) continue;
            QPointer<WaveformMarker> marker;
            if (auto it = _markers.find(e.get()); it != _markers.end() && it->second) {
                marker = it->second;
                // Taken out of the old map, so that what remains there after the loop is stale.
                _markers.erase(it);
            }
            if (!marker) {
                marker = new WaveformMarker(e, _strip);
                WaveformMarker* m = marker.data();
                connect(m, &WaveformMarker::tapped, this, [this, m] { markerReleased(m, false); });
                connect(m, &WaveformMarker::dragged, this,
                        [this, m](double dx) { markerDragged(m, dx); });
                connect(m, &WaveformMarker::dragEnded, this,
                        [this, m] { markerReleased(m, true); });
                // Made in list order: later events lie on top.
                m->raise();
            }
            // An event past the track's end (a hand-written file) stands at the end, marked,
            // where it can be picked up and taken away.
            const bool pastEnd = endMs > 0 && e->time > endMs;
            const double at = double(pastEnd ? endMs : e->time);
            // With 0.5 points per millisecond, an event at 60000 ms lies at point 30000; in a
            // range of 20000 to 40000 over 800 pixels that is pixel 400. Half the marker's width
            // is taken off to centre it there.
            const double x = (at * _pointsPerMs - double(_zoom.start)) /
                                 double(_zoom.end - _zoom.start) * _zoom.width -
                             WaveformMarker::kHalfWidth;
            marker->setLook(markerColor(*e), _controller.selectedEvent == e);
            marker->setPastEnd(pastEnd, endMs);
            // At deep zoom a far event's position can grow huge; the clamp keeps it within int.
            // The 1 leaves the strip's top border visible.
            marker->move(int(std::lround(std::clamp(x, -1e6, 1e6))), 1);
            marker->show();
            kept[e.get()] = marker;
        }
    }
    // Left over are markers whose event is gone or of another type, or all of them when nothing
    // can be placed. They are hidden at once but deleted later, since one of them may be the
    // sender of the signal being handled.
    for (auto& [event, marker] : _markers) {
        if (!marker) continue;
        marker->hide();
        marker->deleteLater();
    }
    _markers = std::move(kept);
}

// totalDx counts from the start of the drag, so each step works from _dragStartTime; adding it to
// the event's current time would count earlier steps again.
void PaintedWaveform::markerDragged(WaveformMarker* marker, double totalDx) {
    const AutomationEventPtr& e = marker->event();
    if (_controller.selectedEvent != e || !_dragging) {
        // One past the end is dragged from where its marker stands.
        const auto endMs = qint64(durationMs());
        _dragStartTime = endMs > 0 ? std::min(e->time, endMs) : e->time;
        _dragging = true;
    }
    _controller.selectedEvent = e;
    if (_pointsPerMs > 0.0) {
        // Held to the track: a time outside it would never fire, and its marker, off
        // the strip at every zoom, could no longer be picked up.
        const qint64 t = _dragStartTime + std::llround(totalDx * _pointsPerPixel / _pointsPerMs);
        const auto endMs = qint64(durationMs());
        // While the length is unknown only the lower bound holds.
        e->time = std::max<qint64>(0, endMs > 0 ? std::min(t, endMs) : t);
    }
    layoutMarkers();
    _overview->update();
    _zoomBand->update();
}

// The selection is set before the callback so that it can read it. Sorting waits for the end of a
// drag, leaving the list order alone during the moves; a tap changes no time and needs none.
void PaintedWaveform::markerReleased(WaveformMarker* marker, bool dragged) {
    _dragging = false;
    _controller.selectedEvent = marker->event();
    if (_callbacks.onMarkerChanged) _callbacks.onMarkerChanged();
    if (dragged) _controller.sortEvents();
    layoutMarkers();
    _overview->update();
    _zoomBand->update();
}

void PaintedWaveform::overviewScroll(double x) {
    if (!_data) return;
    _zoom.scroll(x, _data->length());
    rebuild();
}

void PaintedWaveform::zoomTapAt(double x) {
    if (!_data || _data->length() <= 0 || durationMs() <= 0.0) return;
    const auto index = _zoom.indexAt(x);
    if (!index) return;
    // The index under the pointer may lie outside the data, so it is held to a real point: 0 to
    // 999 for 1000 points.
    if (_callbacks.onTap) _callbacks.onTap(std::clamp<qint64>(*index, 0, _data->length() - 1));
}

void PaintedWaveform::zoomPanStart(double x) {
    _zoom.scaleStart(x);
}

void PaintedWaveform::zoomPanTo(double x) {
    if (!_data) return;
    // A factor of 1 leaves the zoom as it is and only moves the range.
    _zoom.scaleUpdate(1.0, x, _data->length());
    rebuild();
}

void PaintedWaveform::zoomBy(double factor, double focalX) {
    if (!_data) return;
    // Wheel and pinch steps arrive singly, so each one is a whole gesture with its own start, and
    // its factor applies to the range the previous step left.
    _zoom.scaleStart(focalX);
    _zoom.scaleUpdate(factor, focalX, _data->length());
    rebuild();
}

void PaintedWaveform::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The range and the marker positions depend on the width, so both are renewed along with the
    // reported points per pixel.
    rebuild();
}

void PaintedWaveform::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Shows through wherever the bands leave pixels unpainted, as they are not marked opaque.
    p.fillRect(rect(), AppColors::grey900);
}
