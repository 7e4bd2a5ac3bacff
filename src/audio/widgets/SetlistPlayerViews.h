#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "utilities/Scheduler.h"

class QLabel;
class QScrollArea;
class QToolButton;
class QPushButton;
class SetlistPlayerState;
class SettingsTile;
class SliderRepeatTrackShape;
class SpeedPanel;
class VolumeSlider;

// The two views of the setlist player at the bottom of the Jam Tracks tab. Both follow
// SetlistPlayerState::instance() and need no arguments.

// The current track's name, or "No Track"; a name too long for its place scrolls from
// right to left.
class TrackTitle : public QWidget {
    Q_OBJECT
public:
    explicit TrackTitle(QWidget* parent = nullptr);
    ~TrackTitle() override;
    void setText(const QString& text);
    QString text() const { return _text; }
    bool scrolling() const { return _timer.isActive(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateScrolling();
    QString _text;
    double _offset = 0.0;
    TimerHandle _timer;
};

// One line: expand, the track's title, play/pause and next.
class SetlistMiniPlayer : public QWidget {
    Q_OBJECT
public:
    explicit SetlistMiniPlayer(QWidget* parent = nullptr);

    TrackTitle* title() const { return _title; }
    QToolButton* expandButton() const { return _expand; }
    QToolButton* playButton() const { return _play; }
    QToolButton* nextButton() const { return _next; }
    // The play/pause glyph shown: its code point.
    char32_t playGlyph() const { return _playGlyph; }
    void refresh();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<SetlistPlayerState> _player;
    TrackTitle* _title;
    QToolButton* _expand;
    QToolButton* _play;
    QToolButton* _next;
    char32_t _playGlyph = 0;
};

// The position slider of the full player: 0 to the duration in milliseconds, the loop
// range drawn under its track. Drags report their start, every change and their end.
class PositionSlider : public QWidget {
    Q_OBJECT
public:
    explicit PositionSlider(QWidget* parent = nullptr);
    ~PositionSlider() override;

    void setMaximum(double max);
    double maximum() const { return _max; }
    // Ignored while dragging: the thumb follows the pointer then.
    void setValue(double value);
    double value() const { return _value; }
    bool dragging() const { return _dragging; }
    void setShape(std::unique_ptr<SliderRepeatTrackShape> shape);
    const SliderRepeatTrackShape* shape() const { return _shape.get(); }
    QRectF trackRect() const;
    QSize sizeHint() const override { return {200, 40}; }

Q_SIGNALS:
    void dragStarted(double value);
    void dragChanged(double value);
    void dragEnded(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double valueAt(double x) const;
    double _max = 0.0;
    double _value = 0.0;
    bool _dragging = false;
    std::unique_ptr<SliderRepeatTrackShape> _shape;
};

// The full player: transport, position, loop, speed and pitch, and the amplifier's volume.
class SetlistPlayer : public QWidget {
    Q_OBJECT
public:
    explicit SetlistPlayer(QWidget* parent = nullptr);
    ~SetlistPlayer() override;

    // The size of the transport icons for a width: the sixth of it, at most 70, less
    // the 7 of margin on each side.
    static int transportIconSize(int width);

    TrackTitle* title() const { return _title; }
    QToolButton* collapseButton() const { return _collapse; }
    QToolButton* transportButton(int index) const { return _transport[index]; }
    QToolButton* abButton() const { return _transport[5]; }
    // The A-B glyph shown: its code point.
    char32_t abGlyph() const { return _abGlyph; }
    // The play/pause glyph shown: its code point.
    char32_t playGlyph() const { return _playGlyph; }
    int iconSize() const { return _iconSize; }
    QLabel* positionLabel() const { return _position; }
    QLabel* durationLabel() const { return _duration; }
    PositionSlider* positionSlider() const { return _slider; }
    SettingsTile* autoAdvanceTile() const { return _autoAdvance; }
    QWidget* loopRow() const { return _loopRow; }
    QLabel* loopLabel() const { return _loopLabel; }
    QPushButton* cancelLoopButton() const { return _cancelLoop; }
    SpeedPanel* speedPanel() const { return _speed; }
    VolumeSlider* volumeSlider() const { return _volume; }
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyIconSize();
    void refreshPosition();

    QPointer<SetlistPlayerState> _player;
    QScrollArea* _scroll;
    QWidget* _content;
    TrackTitle* _title;
    QToolButton* _collapse;
    QToolButton* _transport[6];
    char32_t _abGlyph = 0;
    char32_t _playGlyph = 0;
    int _iconSize = 0;
    QLabel* _position;
    QLabel* _duration;
    PositionSlider* _slider;
    SettingsTile* _autoAdvance;
    QWidget* _loopRow;
    QLabel* _loopLabel;
    QPushButton* _cancelLoop;
    SpeedPanel* _speed;
    VolumeSlider* _volume;
};
