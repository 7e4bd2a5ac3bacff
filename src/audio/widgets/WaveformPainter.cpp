/*
 * Maps track time and waveform points onto one band and draws the result. Point indices are the
 * common scale: the range and the play position are given in them, while event times arrive in
 * milliseconds and are converted in eventLines. paint draws the waveform first, then the range
 * frame, the play line and the event lines, so later items cover earlier ones. The fields are
 * plain inputs that must be set before a call, and the drawing methods change none of them.
 */
#include "audio/widgets/WaveformPainter.h"

#include <QFontMetricsF>
#include <QPainter>

#include "audio/AutomationController.h"
#include "audio/WaveformData.h"
#include "utilities/DebugPrint.h"

const QColor WaveformPainter::kOutlineFill = QColor::fromRgba(0xFF3994DB);
const QColor WaveformPainter::kRangePaint = QColor::fromRgba(0xFFEEEEEE);
const QColor WaveformPainter::kGreyEvent = QColor::fromRgba(0xFF9E9E9E);

QColor WaveformPainter::channelColor(const std::vector<QColor>& colors, int channel) {
    // Both ends are checked before the cast to size_t, which would turn -1 into a huge index.
    if (channel < 0 || channel >= int(colors.size())) return kGreyEvent;
    return colors[size_t(channel)];
}

QColor WaveformPainter::eventColor(const AutomationEvent& event,
                                   const std::vector<QColor>& colors) {
    // A preset event without a preset turns grey here, whatever channel() would answer for it.
    if (event.type == AutomationEventType::preset && !event.preset) return kGreyEvent;
    return channelColor(colors, event.channel());
}

std::pair<qint64, qint64> WaveformPainter::range() const {
    if (overview) return {0, data ? data->length() : 0};
    return {start, end};
}

std::vector<WaveformPainter::EventLine> WaveformPainter::eventLines(QSizeF size) const {
    std::vector<EventLine> out;
    if (!data || !controller || !shownType) return out;
    const qint64 n = data->length();
    const qint64 t = trackMs;
    const auto [a, b] = range();
    if (n <= 0 || t <= 0 || b <= a) return out;
    const double w = size.width();
    // x goes from milliseconds to a point index to pixels. With 1000 points, a 200000 ms track, a
    // band of points 200 to 300 and a width of 400, an event at 50000 ms is point 250 and lands at
    // x 200.
    for (const AutomationEventPtr& e : controller->events()) {
        if (e->type != *shownType) continue;
        const qint64 at = std::min(e->time, t);
        double x = (double(at) * double(n) / double(t) - double(a)) / double(b - a) * w;
        // The track's end is the band's last pixel.
        if (at == t) x = std::min(x, w - 1.0);
        if (x < 0.0 || x > w - 1.0) continue;
        EventLine line;
        line.event = e;
        line.x = x;
        line.pastEnd = e->time > t;
        line.color = eventColor(*e, channelColors);
        if (!overview) {
            line.label = e->name();
            // The row counts only lines kept so far, giving 0, 1, 2, 0 and so on; an event skipped
            // above uses up no row.
            line.row = int(out.size() % kLabelRows);
        }
        out.push_back(std::move(line));
    }
    return out;
}

std::optional<double> WaveformPainter::playLine(QSizeF size) const {
    if (!data || data->length() <= 0 || trackMs <= 0) return std::nullopt;
    if (overview) return data->verticalLine(size, playPosition, 0, data->length());
    // Both ends of the range count as inside; an empty or reversed range has no line.
    if (playPosition < start || playPosition > end || end <= start) return std::nullopt;
    return data->verticalLine(size, playPosition, start, end);
}

void WaveformPainter::paint(QPainter& p, QSizeF size) const {
    // An unfinished or empty waveform draws nothing at all, event lines included.
    if (!data || !data->ready() || data->length() <= 0) return;
    const qint64 n = data->length();
    // Paired with restore() at the end, so the caller's pen, brush, font and render hints come
    // back unchanged.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(kOutlineFill);
    p.drawPath(overview ? data->overallPath(size) : data->path(size, start, end));

    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(kRangePaint, 1));
    if (overview) {
        const double x0 = data->verticalLine(size, start, 0, n);
        const double x1 = data->verticalLine(size, end, 0, n);
        // A range narrower than a pixel still gets a frame one pixel wide. The height is one less
        // because a one-pixel pen draws the bottom edge below the rectangle.
        p.drawRect(QRectF(x0, 0, std::max(1.0, x1 - x0), size.height() - 1));
    }
    if (auto x = playLine(size)) p.drawLine(QLineF(*x, 0, *x, size.height()));

    QFont f = p.font();
    f.setPixelSize(11);
    p.setFont(f);
    const QFontMetricsF metrics(f);
    const double labelWidth = std::max(0.0, size.width() - 24.0);
    for (const EventLine& line : eventLines(size)) {
        p.setPen(QPen(line.color, 1, line.pastEnd ? Qt::DashLine : Qt::SolidLine));
        p.drawLine(QLineF(line.x, 0, line.x, size.height()));
        if (line.label.isEmpty()) continue;
        // Row 2 starts at 6 + 13 * 2 = 32 pixels.
        const double top = kLabelTop + kLabelRowHeight * line.row;
        const QString text = metrics.elidedText(line.label, Qt::ElideRight, labelWidth);
        // A dark plate under the name keeps a red or orange label readable on the
        // blue waveform.
        p.fillRect(
            QRectF(line.x + 1.0, top, metrics.horizontalAdvance(text) + 2.0, metrics.height()),
            QColor(0, 0, 0, 170));
        // drawText takes the baseline, so the ascent is added to the top of the row.
        p.drawText(QPointF(line.x + 2.0, top + metrics.ascent()), text);
    }
    p.restore();
}

bool WaveformPainter::shouldRepaint(const WaveformPainter& old) const {
    // Compares the pointers, not the points: new values inside the same object do not count as a
    // change.
    if (old.data == data) return false;
    debugPrint(QStringLiteral("Redrawing"));
    return true;
}
