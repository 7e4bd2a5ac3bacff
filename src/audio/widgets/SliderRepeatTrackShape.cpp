#include "audio/widgets/SliderRepeatTrackShape.h"

#include <QPainter>
#include <algorithm>

#include "UI/theme/AppColors.h"
#include "audio/setlist_player/SetlistPlayerState.h"

SliderRepeatTrackShape::SliderRepeatTrackShape(const SetlistPlayerState& player)
    : _grey(AppColors::grey, 2), _green(AppColors::green, 2) {
    const AutomationController* c = player.automation.get();
    // A track that cannot seek never goes round: there is no loop to draw.
    if (!c || c->disposed() || !c->canSeek()) return;
    const qint64 durationUs = player.getDuration();
    // An unknown duration gives no fractions to draw.
    if (durationUs <= 0) return;
    const double durationMs = double(durationUs) / 1000.0;
    const double position = double(player.positionUs) / double(durationUs);
    // The A-B repeat loops endlessly over its own range; the track's loop waits meanwhile.
    if (const auto ab = c->abRepeatRangeMs()) {
        _loopStart = double(ab->first) / durationMs;
        _loopEnd = double(ab->second) / durationMs;
        _show = true;
        _active = position >= _loopStart;
        return;
    }
    if (c->abRepeatState != ABRepeatState::off || c->loopDisabled || !c->track->loopEnable) return;
    const auto points = c->getLoopPoints();
    if (c->useLoopPoints()) {
        if (points.size() == 2) {
            _loopStart = double(points[0]->time) / durationMs;
            _loopEnd = double(points[1]->time) / durationMs;
        }
    } else {
        _loopStart = 0.0;
        _loopEnd = 1.0;
    }
    _show = true;
    const qint64 times = c->loopTimes();
    _active = position >= _loopStart && (times == 0 || c->loopCounter < times);
}

QRectF SliderRepeatTrackShape::outline(const QRectF& track) const {
    // A loop point past the file's end (a length only guessed when it was placed) is
    // drawn at the end: the box stays on the slider.
    const double left = track.left() + track.width() * std::clamp(_loopStart, 0.0, 1.0);
    const double right = track.left() + track.width() * std::clamp(_loopEnd, 0.0, 1.0);
    return QRectF(QPointF(left, track.top() - 8), QPointF(right, track.bottom() + 8));
}

void SliderRepeatTrackShape::paint(QPainter& painter, const QRectF& track) const {
    if (!_show || std::min(_loopEnd, 1.0) <= std::clamp(_loopStart, 0.0, 1.0)) return;
    painter.save();
    painter.setPen(_active ? _green : _grey);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(outline(track));
    painter.restore();
}
