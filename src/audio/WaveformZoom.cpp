/*
 * Holds the visible range in two forms, point indices and a pixel scale with offset, which
 * gestures have to keep in step. Nothing moves the range until initScaling has succeeded. A pinch
 * or pan begins with scaleStart, whose saved values every scaleUpdate works from, so the factor is
 * relative to the start of the gesture, not to the previous update.
 */
#include "audio/WaveformZoom.h"

#include <algorithm>
#include <cmath>

void WaveformZoom::initScaling(double bandWidth, qint64 n) {
    if (!(bandWidth > 0.0) || n < 2) return;
    width = bandWidth;
    start = 0;
    end = n - 1;
    scale = width / double(n - 1);
    offset = width - double(n - 1) * scale;
    initialised = true;
}

void WaveformZoom::fitScale() {
    if (end > start && width > 0.0) {
        scale = width / double(end - start);
        offset = -scale * double(start);
    }
}

void WaveformZoom::resize(double bandWidth) {
    if (!initialised || !(bandWidth > 0.0) || bandWidth == width) return;
    width = bandWidth;
    fitScale();
}

void WaveformZoom::scroll(double x, qint64 n) {
    if (!initialised || n < 2 || !(width > 0.0)) return;
    // With n = 1000, width 500 and 0..200 visible, x = 100 gives p = 200 and q = 100, so 100..300
    // is shown; x = 10 gives p = 20, which is raised to 100 to stay inside the track.
    qint64 p = std::llround(double(n) / width * x);
    const qint64 q = std::llround(double(end - start) / 2.0);
    if (p - q < 0) p = q;
    if (p + q > n - 1) p = n - 1 - q;
    start = std::max<qint64>(0, p - q);
    end = p + q;
    offset = -scale * double(start);
}

std::optional<qint64> WaveformZoom::indexAt(double x) const {
    if (!initialised || !(width > 0.0)) return std::nullopt;
    return qint64(std::floor(x / width * double(end - start) + double(start)));
}

void WaveformZoom::scaleStart(double focalX) {
    _gestureFocal = focalX;
    _gestureOffset = offset;
    _gestureScale = scale;
}

void WaveformZoom::scaleUpdate(double factor, double focalX, qint64 n) {
    if (!initialised || n < 2 || !(factor > 0.0) || !std::isfinite(factor)) return;
    const double s = _gestureScale * factor;
    if (!(s > 0.0) || !std::isfinite(s)) return;
    // Keeps the point first touched under the finger: from scale 1 and offset 0, factor 2 at x =
    // 100 gives offset -100, so point 100 still lies at 2 * 100 - 100 = 100.
    const double o = focalX - (_gestureFocal - _gestureOffset) / _gestureScale * s;
    scale = s;
    offset = o > 0.0 ? 0.0 : o;
    start = -std::llround(offset / s);
    if (width / s + double(start) > double(n - 1)) {
        // Past the last point: pinned to the end of the track, spanning at most the
        // whole track, with the scale and offset that show exactly that range (so the
        // next gesture goes on from what is shown).
        end = n - 1;
        start = std::max<qint64>(0, end - std::llround(width / s));
        fitScale();
    } else {
        end = std::llround(width / s + double(start));
    }
}

double WaveformZoom::pointsPerPixel() const {
    if (!initialised || !(width > 0.0)) return 0.0;
    return double(end - start) / width;
}
