#pragma once

#include <QPen>
#include <QRectF>

class QPainter;
class SetlistPlayerState;

// The loop range on the full player's position slider: an outline from the loop start
// to the loop end, green while the position is inside a loop that will still repeat.
// Its range is taken once, when it is made; the player makes a new one on every rebuild.
class SliderRepeatTrackShape {
public:
    explicit SliderRepeatTrackShape(const SetlistPlayerState& player);

    // Fractions of the track's duration.
    double loopStart() const { return _loopStart; }
    double loopEnd() const { return _loopEnd; }
    bool shown() const { return _show; }
    // Green once the position reached the loop start and the loop still repeats.
    bool active() const { return _active; }

    // Draws the outline along track (the slider's track rectangle), 8 units beyond it
    // above and below; nothing when no range is shown.
    void paint(QPainter& painter, const QRectF& track) const;
    QRectF outline(const QRectF& track) const;

private:
    double _loopStart = 0.0;
    double _loopEnd = 0.0;
    bool _show = false;
    bool _active = false;
    QPen _grey;
    QPen _green;
};
