#pragma once

#include <QPainterPath>
#include <QSizeF>
#include <memory>
#include <vector>

// The amplitude points of a track being decoded, with the two outlines the song editor
// draws from them. The points are the decoder's own list, filled in place while the
// decode runs; every update marks the outlines as stale.
class WaveformData {
public:
    // The zoom outline always spans at least this many points.
    static constexpr qint64 kMinZoomPoints = 50;

    explicit WaveformData(std::shared_ptr<std::vector<int>> points);

    const std::vector<int>& points() const { return *_points; }
    qint64 length() const { return qint64(_points->size()); }

    // New points arrived: both outlines are rebuilt when next asked for.
    void setUpdate();
    // The decode has finished.
    void setReady() { setUpdate(); }
    bool ready() const { return _ready; }

    // The outline of the whole list for a band of that size.
    const QPainterPath& overallPath(QSizeF size);
    // The outline of the points start..end for a band of that size; at least
    // kMinZoomPoints points are drawn, fewer only near the end of the track.
    const QPainterPath& path(QSizeF size, qint64 start, qint64 end);
    // The range the cached zoom outline was built from (-1 before the first).
    qint64 cachedStart() const { return _zoomFrom; }
    qint64 cachedEnd() const { return _zoomTo; }

    // The x of a point index in a band of that size showing the points from..to; the
    // index is held inside the list. 0 when the band shows no range.
    double verticalLine(QSizeF size, qint64 index, qint64 from, qint64 to) const;

    // The filled outline of points[begin, end) for a band w x h: points are summed into
    // half-pixel buckets and the tallest bucket reaches the top.
    static QPainterPath buildPath(const std::vector<int>& points, qint64 begin, qint64 end,
                                  QSizeF size);

private:
    std::shared_ptr<std::vector<int>> _points;
    QPainterPath _overview;
    QSizeF _overviewSize;
    QPainterPath _zoom;
    QSizeF _zoomSize;
    qint64 _askedFrom = -1;
    qint64 _askedTo = -1;
    qint64 _zoomFrom = -1;
    qint64 _zoomTo = -1;
    // One flag per outline: the bands paint in either order, and the first must not
    // hide the change from the second.
    bool _overviewStale = false;
    bool _zoomStale = false;
    bool _ready = false;
};
