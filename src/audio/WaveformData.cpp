/*
 * Turns a shared list of amplitude points into two cached outlines, one of the whole list and one
 * of a chosen range. An update marks both stale, and the next request for each rebuilds it through
 * buildPath and clears only its own flag. Growth of the list alone does not refresh a cached
 * outline: setUpdate has to follow it.
 */
#include "audio/WaveformData.h"

#include <algorithm>
#include <cmath>

#include "utilities/DebugPrint.h"

WaveformData::WaveformData(std::shared_ptr<std::vector<int>> points)
    : _points(points ? std::move(points) : std::make_shared<std::vector<int>>()) {}

void WaveformData::setUpdate() {
    _overviewStale = true;
    _zoomStale = true;
    _ready = true;
}

QPainterPath WaveformData::buildPath(const std::vector<int>& points, qint64 begin, qint64 end,
                                     QSizeF size) {
    const double w = std::max(0.0, size.width());
    const double h = std::max(0.0, size.height());
    begin = std::clamp<qint64>(begin, 0, qint64(points.size()));
    end = std::clamp<qint64>(end, begin, qint64(points.size()));
    const qint64 n = end - begin;
    QPainterPath out;
    out.moveTo(0, h);
    if (n <= 0 || w <= 0.0) {
        out.lineTo(w, h);
        return out;
    }
    // Two buckets per pixel and a spare for rounding: w = 100 gives 201, and with n = 1000 point
    // 999 lands at round(199.8) = 200, the last one.
    std::vector<qint64> buckets(size_t(2 * std::ceil(w)) + 1, 0);
    const double perPoint = 2.0 * w / double(n);
    for (qint64 i = 0; i < n; ++i) {
        const auto b = size_t(std::llround(perPoint * double(i)));
        buckets[std::min(b, buckets.size() - 1)] += points[size_t(begin + i)];
    }
    const qint64 top = *std::max_element(buckets.begin(), buckets.end());
    for (size_t j = 0; double(j) < 2.0 * w; ++j) {
        // A silent stretch (nothing decoded yet) stays flat rather than dividing by 0.
        const double y = top > 0 ? h - double(buckets[j]) / double(top) * h : h;
        out.lineTo(double(j) / 2.0, y);
    }
    out.lineTo(w, h);
    return out;
}

const QPainterPath& WaveformData::overallPath(QSizeF size) {
    if (_overviewStale || size != _overviewSize || _overview.isEmpty()) {
        _overview = buildPath(*_points, 0, length(), size);
        _overviewSize = size;
        _overviewStale = false;
    }
    return _overview;
}

const QPainterPath& WaveformData::path(QSizeF size, qint64 s, qint64 e) {
    // Compares the range as asked, not as clamped below, so repeating an out-of-range request
    // still hits the cache.
    if (!_zoomStale && s == _askedFrom && e == _askedTo && size == _zoomSize && !_zoom.isEmpty())
        return _zoom;
    _zoomStale = false;
    _askedFrom = s;
    _askedTo = e;
    _zoomSize = size;
    const qint64 n = length();
    s = std::max<qint64>(s, 0);
    // With n = 1000, a request for 100..120 is widened to 100..150; with n = 130 it stops at 129.
    qint64 c = std::min(std::max(e, s + kMinZoomPoints), n - 1);
    // The whole track passes n, because buildPath excludes its end and n - 1 would drop the last
    // point.
    if (s == 0 && c == n - 1) {
        _zoomFrom = s;
        _zoomTo = c;
        _zoom = buildPath(*_points, 0, n, size);
        return _zoom;
    }
    // Keeps a strip of the track in view: with n = 1000, a start of 995 is pulled back to 980.
    const auto farthest = qint64(std::floor(double(n) * 0.98));
    if (s > farthest) {
        debugPrint(QStringLiteral("from frame is too far at ") + QString::number(s));
        s = farthest;
    }
    _zoomFrom = s;
    _zoomTo = c;
    _zoom = buildPath(*_points, s, c, size);
    return _zoom;
}

double WaveformData::verticalLine(QSizeF size, qint64 index, qint64 from, qint64 to) const {
    if (to == from) return 0.0;
    const qint64 held = std::min(length() - 1, std::max<qint64>(0, index));
    return size.width() * double(held - from) / double(to - from);
}
