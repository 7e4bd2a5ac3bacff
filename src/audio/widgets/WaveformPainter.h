#pragma once

#include <QColor>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "audio/models/AutomationEvent.h"

class AutomationController;
class QPainter;
class WaveformData;

// Draws one band of the song editor's waveform: the overview of the whole track with
// the visible range, or the zoom band of the visible range; both with the play position
// and a line per event of the shown type, the zoom band with the presets' names.
class WaveformPainter {
public:
    static const QColor kOutlineFill;
    static const QColor kRangePaint;
    static const QColor kGreyEvent;
    // Label rows step down this far; neighbouring labels cycle over three rows.
    static constexpr int kLabelRows = 3;
    static constexpr double kLabelTop = 6.0;
    static constexpr double kLabelRowHeight = 13.0;

    std::shared_ptr<WaveformData> data;
    AutomationController* controller = nullptr;
    qint64 playPosition = 0;
    // The track's length in milliseconds; 0 while nothing knows it.
    qint64 trackMs = 0;
    qint64 start = 0;
    qint64 end = 0;
    bool overview = false;
    std::optional<AutomationEventType> shownType;
    // The model's channel colours, the same the markers take, so a line and its marker
    // agree.
    std::vector<QColor> channelColors;

    // One event line as drawn: x in the band, colour, and (zoom band only) the label
    // and its row.
    struct EventLine {
        AutomationEventPtr event;
        double x = 0.0;
        QColor color;
        QString label;
        int row = 0;
        // The event lies past the track's end (a hand-written file): it is drawn at the
        // end, dashed, so it can be seen and taken away.
        bool pastEnd = false;
    };
    // The lines of the shown events that fall inside a band of that size, in list
    // order. None without data, points or a known duration.
    std::vector<EventLine> eventLines(QSizeF size) const;
    // The x of the play position line, when there is one in this band.
    std::optional<double> playLine(QSizeF size) const;

    void paint(QPainter& p, QSizeF size) const;
    // Asked for only when the data object changes (prints "Redrawing" then).
    bool shouldRepaint(const WaveformPainter& old) const;

    // The colour of a channel number in colors; grey for one outside the list.
    static QColor channelColor(const std::vector<QColor>& colors, int channel);
    // The colour of an event's line and marker: its preset's channel in colors, grey
    // for a preset event without a preset.
    static QColor eventColor(const AutomationEvent& event, const std::vector<QColor>& colors);

private:
    // The band's range a..b in point indices.
    std::pair<qint64, qint64> range() const;
};
