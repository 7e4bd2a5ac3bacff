#pragma once

#include <QtGlobal>
#include <optional>

// The visible range of the song editor's zoom band and the arithmetic of its gestures,
// in amplitude point indices. The scale is in pixels per point; the offset (at most 0)
// is where point 0 would lie, in pixels.
class WaveformZoom {
public:
    qint64 start = 0;
    qint64 end = 0;
    double width = 0.0;
    double scale = 1.0;
    double offset = 0.0;
    bool initialised = false;

    // The first layout with data: the whole track of n points across width. Does
    // nothing for fewer than 2 points or no width.
    void initScaling(double bandWidth, qint64 n);
    // The band changed width: the visible range stays, spread over the new width.
    void resize(double bandWidth);

    // Overview tap or drag at x (overview of the same width): centres the visible range
    // under x, keeping its span and keeping it inside the track.
    void scroll(double x, qint64 n);

    // The point index under x of the zoom band; nothing before the first layout.
    std::optional<qint64> indexAt(double x) const;

    // A pinch (factor f) or a one-finger drag (f = 1, a pan) around the focal x.
    void scaleStart(double focalX);
    void scaleUpdate(double factor, double focalX, qint64 n);

    // Points under one pixel of the band; 0 before the first layout.
    double pointsPerPixel() const;

private:
    void fitScale();

    double _gestureScale = 1.0;
    double _gestureOffset = 0.0;
    double _gestureFocal = 0.0;
};
