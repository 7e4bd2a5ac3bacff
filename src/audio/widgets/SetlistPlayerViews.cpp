/*
 * Shows the setlist player as a one-line strip and as a full panel, both fed by the one
 * SetlistPlayerState. Clicks and drags go out as calls on that state; its changed signal comes
 * back into refresh(), which reads the shown values anew. In the full panel a position tick takes
 * a shorter path and reaches refreshPosition() alone, which refresh() also runs. The state is held
 * through a QPointer that the click and drag handlers test, so a view may outlive it. While the
 * slider is dragged it ignores values from the state; the release lets them in again.
 */
#include "audio/widgets/SetlistPlayerViews.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "UI/pages/settings/SettingsTile.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/AppTheme.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/theme/TonewellIcons.h"
#include "UI/widgets/VolumeSlider.h"
#include "UI/widgets/common/DragScroll.h"
#include "UI/widgets/common/SnackBar.h"
#include "audio/setlist_player/SetlistPlayerState.h"
#include "audio/widgets/EditorPanels.h"
#include "audio/widgets/SliderRepeatTrackShape.h"

namespace {

// Icon-font glyphs of the transport that the shared list does not name.
constexpr char32_t kFastRewind = 0xE020;
constexpr char32_t kFastForward = 0xE01F;
constexpr char32_t kSkipNext = 0xE044;

// Added on both sides of an icon by applyIconSize() and taken off again by transportIconSize();
// the two must use the same value or the six buttons no longer fit the width.
constexpr int kTransportMargin = 7;
// Each tick moves the title by one pixel, so 40 ms makes 25 pixels a second.
constexpr int kTitleScrollPeriodMs = 40;

// The name is also kept as the accessible name, from which refreshPosition() restores the tooltip
// after showing a reason in its place.
QToolButton* playerButton(char32_t glyph, const QString& name, int iconSize, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAccessibleName(name);
    b->setToolTip(name);
    b->setIcon(MaterialIcons::icon(glyph, AppColors::white));
    b->setIconSize(QSize(iconSize, iconSize));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A missing player, a missing setlist and an index outside the list all give the same text. The
// index is compared as a signed number before the cast, so -1 is caught and does not turn into a
// huge size_t.
QString currentTitle(const SetlistPlayerState* player) {
    if (!player || !player->setlist) return QStringLiteral("No Track");
    const auto& items = player->setlist->items;
    if (player->currentIndex < 0 || player->currentIndex >= int(items.size()))
        return QStringLiteral("No Track");
    return items[size_t(player->currentIndex)].track->name;
}

// Opening is tested first, so the hourglass shows while a track opens, whatever the play state
// says.
char32_t playPauseGlyph(const SetlistPlayerState* player) {
    if (player && player->opening) return MaterialIcons::hourglassEmpty;
    return player && player->state == PlayerState::play ? char32_t(MaterialIcons::pause)
                                                        : char32_t(MaterialIcons::playArrow);
}

char32_t abRepeatGlyph(ABRepeatState s) {
    switch (s) {
        case ABRepeatState::addedA:
            return TonewellIcons::abRepeatA;
        case ABRepeatState::addedB:
            return TonewellIcons::abRepeatB;
        // Leaves the switch for the return below it, which also covers a value outside the enum.
        case ABRepeatState::off:
            break;
    }
    return TonewellIcons::abRepeatOff;
}

}  // namespace

// ---- the title -------------------------------------------------------------------------

TrackTitle::TrackTitle(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TrackTitle"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QFont f = font();
    f.setPixelSize(16);
    setFont(f);
}

TrackTitle::~TrackTitle() {
    _timer.cancel();
}

void TrackTitle::setText(const QString& text) {
    // The players pass the title on every refresh; without this return each of them would throw a
    // scrolling name back to its start.
    if (text == _text) return;
    _text = text;
    _offset = 0.0;
    setAccessibleName(text);
    // Measures _text, so it has to come after the assignment. A timer already running is kept and
    // picks up the new text at its next tick.
    updateScrolling();
    update();
}

QSize TrackTitle::sizeHint() const {
    return {fontMetrics().horizontalAdvance(_text) + 4, fontMetrics().height() + 8};
}

// Far narrower than the text on purpose: the layout may shrink the title below its name, and
// scrolling takes over from there.
QSize TrackTitle::minimumSizeHint() const {
    return {20, fontMetrics().height() + 8};
}

// Starts or stops the timer to match text, width and visibility; whatever changes one of these has
// to call it. A hidden title runs no timer.
void TrackTitle::updateScrolling() {
    const bool overflow = fontMetrics().horizontalAdvance(_text) > width();
    if (overflow && isVisible()) {
        if (_timer.isActive()) return;
        // Guards the callback against a title that has been deleted: it then does nothing.
        QPointer<TrackTitle> self(this);
        _timer = Scheduler::instance().periodic(kTitleScrollPeriodMs, [self] {
            if (!self) return;
            // One pass of the text and a gap, then it starts over.
            const double loop = self->fontMetrics().horizontalAdvance(self->_text) + 40.0;
            // The wrap length must equal the one in paintEvent(), or the text jumps when it starts
            // over. A name 300 wide has a loop of 340: the offset runs up to 339 and the next step
            // gives 0, where the second copy already stands in the place of the first.
            self->_offset = std::fmod(self->_offset + 1.0, loop);
            self->update();
        });
    } else {
        _timer.cancel();
        _offset = 0.0;
    }
}

void TrackTitle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(AppColors::white);
    const int textWidth = fontMetrics().horizontalAdvance(_text);
    // The counterpart of the overflow test in updateScrolling(): text exactly as wide as the
    // widget counts as fitting in both.
    if (textWidth <= width()) {
        p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, _text);
        return;
    }
    const double loop = textWidth + 40.0;
    // Draws as many copies as the width needs. With text 300 wide, a widget of 200 and an offset
    // of 250, the first copy starts at -250 and shows its last 50 pixels, the second starts at 90,
    // and the next would start at 430, outside.
    for (double x = -_offset; x < width(); x += loop)
        p.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, _text);
}

void TrackTitle::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateScrolling();
}

void TrackTitle::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateScrolling();
}

void TrackTitle::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The offset is left alone, so a title shown again with the same text and size scrolls on from
    // where it stopped.
    _timer.cancel();
}

// ---- the mini player -------------------------------------------------------------------

SetlistMiniPlayer::SetlistMiniPlayer(QWidget* parent)
    : QWidget(parent), _player(&SetlistPlayerState::instance()) {
    setObjectName(QStringLiteral("SetlistMiniPlayer"));
    setAttribute(Qt::WA_StyledBackground);
    // The player's controls stay in sight: the window's notices stand above it.
    SnackBar::keepClearOf(this);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    _expand = playerButton(MaterialIcons::keyboardArrowUp, QStringLiteral("Expand"), 32, this);
    _title = new TrackTitle(this);
    _play = playerButton(MaterialIcons::playArrow, QStringLiteral("Play/Pause"), 30, this);
    _next = playerButton(kSkipNext, QStringLiteral("Next Track"), 30, this);
    row->addWidget(_expand);
    // The title alone stretches, so the buttons keep their size and a long name gets what is left.
    row->addWidget(_title, 1);
    row->addWidget(_play);
    row->addWidget(_next);

    connect(_expand, &QToolButton::clicked, this, [this] {
        if (_player) _player->toggleExpanded();
    });
    connect(_play, &QToolButton::clicked, this, [this] {
        if (_player) _player->playPause();
    });
    connect(_next, &QToolButton::clicked, this, [this] {
        if (_player) _player->next();
    });
    // The connections end with this view.
    // Nothing here shows the position, so its ticks are not followed.
    connect(_player.data(), &SetlistPlayerState::changed, this, &SetlistMiniPlayer::refresh);
    refresh();
}

void SetlistMiniPlayer::refresh() {
    _title->setText(currentTitle(_player));
    const char32_t play = playPauseGlyph(_player);
    // _playGlyph starts at 0, which is no glyph, so the first refresh sets the icon; later ones
    // build a new icon only when the glyph differs.
    if (play != _playGlyph) {
        _playGlyph = play;
        _play->setIcon(MaterialIcons::icon(play, AppColors::white));
    }
}

// The buttons take their own clicks. TrackTitle handles no mouse events, so a tap on the name
// passes up to here. A release outside the row does not count as a tap.
void SetlistMiniPlayer::mouseReleaseEvent(QMouseEvent* event) {
    // A tap on the row outside its buttons expands the player too.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && _player)
        _player->toggleExpanded();
    event->accept();
}

void SetlistMiniPlayer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppColors::grey800);
}

// ---- the position slider ---------------------------------------------------------------

PositionSlider::PositionSlider(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PositionSlider"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(40);
    setCursor(Qt::PointingHandCursor);
}

// Defined here because the header only declares SliderRepeatTrackShape, and the unique_ptr needs
// the complete type to delete it.
PositionSlider::~PositionSlider() = default;

void PositionSlider::setMaximum(double max) {
    _max = std::max(0.0, max);
    // A drag keeps its value even if the range shrinks under it; the next mouse move brings it
    // into the new range through valueAt().
    if (!_dragging) _value = std::clamp(_value, 0.0, _max);
    update();
}

void PositionSlider::setValue(double value) {
    if (_dragging) return;
    _value = std::clamp(value, 0.0, _max);
    update();
}

// Takes ownership and drops the previous shape. A null shape is allowed: the slider then draws no
// loop range.
void PositionSlider::setShape(std::unique_ptr<SliderRepeatTrackShape> shape) {
    _shape = std::move(shape);
    update();
}

// Shared by painting and by valueAt(), so the thumb lands where the pointer is. A widget 220 wide
// has its track from 10 to 210, which leaves room for the thumb's radius of 8.
QRectF PositionSlider::trackRect() const {
    // The thumb's radius of room at both ends.
    const double inset = 10.0;
    const double h = 4.0;
    return QRectF(inset, height() / 2.0 - h / 2, std::max(0.0, width() - 2 * inset), h);
}

// The inverse of the thumb placement in paintEvent(). With a track from 10 to 210 and a maximum of
// 180000, x = 60 gives (60 - 10) / 200 = 0.25, so 45000. Positions beyond the ends give 0 or the
// maximum, and a track without width or length gives 0 instead of a division by zero.
double PositionSlider::valueAt(double x) const {
    const QRectF track = trackRect();
    if (track.width() <= 0 || _max <= 0) return 0.0;
    return std::clamp((x - track.left()) / track.width(), 0.0, 1.0) * _max;
}

void PositionSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect();
    // Painted first, so that the track and the thumb lie on top of the loop outline.
    if (_shape) _shape->paint(p, track);
    const double fraction = _max > 0 ? _value / _max : 0.0;
    const double x = track.left() + track.width() * fraction;
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::grey700);
    p.drawRoundedRect(track, 2, 2);
    // A length not known yet has no place for the position: no thumb is drawn rather
    // than one parked at the start while the time counts.
    if (_max <= 0) return;
    p.setBrush(isEnabled() ? AppColors::blue : AppColors::grey);
    p.drawRoundedRect(QRectF(track.left(), track.top(), x - track.left(), track.height()), 2, 2);
    p.drawEllipse(QPointF(x, track.center().y()), 8, 8);
}

void PositionSlider::mousePressEvent(QMouseEvent* event) {
    // Without a known length there is nothing to drag along; the ignored press is offered to the
    // parent.
    if (event->button() != Qt::LeftButton || _max <= 0) {
        event->ignore();
        return;
    }
    // Set before the signals go out: their handlers refresh the view, and setValue() must already
    // be ignoring the state's position by then.
    _dragging = true;
    _value = valueAt(event->position().x());
    // The start is reported before the first value, so the player is marked as dragging by the
    // time it receives a position. The press itself already moves the value to the pointer.
    Q_EMIT dragStarted(_value);
    Q_EMIT dragChanged(_value);
    update();
    event->accept();
}

void PositionSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!_dragging) return;
    const double v = valueAt(event->position().x());
    // A pointer moving on beyond an end of the track keeps giving the same value, which is not
    // reported again.
    if (v != _value) {
        _value = v;
        Q_EMIT dragChanged(_value);
        update();
    }
    event->accept();
}

void PositionSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (!_dragging) return;
    // Cleared before the signal, so that the refresh made by its handler can set the slider from
    // the state again.
    _dragging = false;
    Q_EMIT dragEnded(_value);
    update();
    event->accept();
}

// ---- the full player -------------------------------------------------------------------

int SetlistPlayer::transportIconSize(int width) {
    // A width of 360 gives 60 - 14 = 46 and a width of 600 is capped at 70 - 14 = 56. Below 84 the
    // margins would use up the whole sixth, and the result stays at 0 rather than going negative.
    return std::max(0, std::min(width / 6, 70) - 2 * kTransportMargin);
}

SetlistPlayer::SetlistPlayer(QWidget* parent)
    : QWidget(parent), _player(&SetlistPlayerState::instance()) {
    setObjectName(QStringLiteral("SetlistPlayer"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(_scroll);
    // Made without a parent because setWidget() below hands it to the scroll area, which then owns
    // it.
    _content = new QWidget();
    _content->setObjectName(QStringLiteral("SetlistPlayerContent"));
    _scroll->setWidget(_content);
    // The viewport can change its width while this widget keeps its own, for instance when the
    // vertical scroll bar appears, so its resizes are watched too.
    _scroll->viewport()->installEventFilter(this);
    DragScroll::install(_scroll);

    auto* column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(4);

    // 1. header
    auto* header = new QHBoxLayout();
    header->setContentsMargins(4, 0, 8, 0);
    _collapse =
        playerButton(MaterialIcons::keyboardArrowDown, QStringLiteral("Collapse"), 32, _content);
    _title = new TrackTitle(_content);
    header->addWidget(_collapse);
    header->addWidget(_title, 1);
    column->addLayout(header);
    connect(_collapse, &QToolButton::clicked, this, [this] {
        if (_player) _player->toggleExpanded();
    });

    // 2. transport, spread evenly over the width
    auto* transport = new QHBoxLayout();
    transport->setContentsMargins(0, 0, 0, 0);
    transport->setSpacing(0);
    // The order is fixed: the click handlers, refresh(), refreshPosition() and abButton() address
    // these buttons by index.
    const struct {
        char32_t glyph;
        const char* name;
    } buttons[] = {
        {MaterialIcons::skipPrevious, "Previous Track"},
        {kFastRewind, "Rewind"},
        {MaterialIcons::playArrow, "Play/Pause"},
        {kFastForward, "Fast Forward"},
        {kSkipNext, "Next Track"},
        {TonewellIcons::abRepeatOff, "A-B Repeat"},
    };
    for (int i = 0; i < 6; ++i) {
        _transport[i] =
            playerButton(buttons[i].glyph, QString::fromLatin1(buttons[i].name), 36, _content);
        transport->addStretch(1);
        transport->addWidget(_transport[i]);
    }
    // One stretch before each button and this one after the last make seven equal gaps.
    transport->addStretch(1);
    // playerButton() draws from MaterialIcons, but this glyph belongs to TonewellIcons, so the
    // icon is set again from the right font.
    _transport[5]->setIcon(TonewellIcons::icon(TonewellIcons::abRepeatOff, AppColors::white));
    column->addLayout(transport);

    // Each connection keeps its own copy of fn and looks at _player at the time of the click, not
    // when it is made.
    auto act = [this](int i, std::function<void(SetlistPlayerState&)> fn) {
        connect(_transport[i], &QToolButton::clicked, this, [this, fn] {
            if (_player) fn(*_player);
        });
    };
    act(0, [](SetlistPlayerState& s) { s.previous(); });
    act(1, [](SetlistPlayerState& s) { s.rewindBy5s(); });
    act(2, [](SetlistPlayerState& s) { s.playPause(); });
    act(3, [](SetlistPlayerState& s) { s.fastForwardBy5s(); });
    act(4, [](SetlistPlayerState& s) { s.next(); });
    act(5, [](SetlistPlayerState& s) { s.toggleABRepeat(); });

    // 3. position
    auto* positionRow = new QHBoxLayout();
    positionRow->setContentsMargins(12, 0, 12, 0);
    _position = new QLabel(_content);
    _position->setObjectName(QStringLiteral("PlayerPosition"));
    _duration = new QLabel(_content);
    _duration->setObjectName(QStringLiteral("PlayerDuration"));
    _slider = new PositionSlider(_content);
    // The slider keeps horizontal drags from the scroll view around it.
    DragScroll::setKeepsDrags(_slider, Qt::Horizontal | Qt::Vertical);
    positionRow->addWidget(_position);
    positionRow->addWidget(_slider, 1);
    positionRow->addWidget(_duration);
    column->addLayout(positionRow);
    connect(_slider, &PositionSlider::dragStarted, this, [this](double) {
        if (_player) _player->sliderDragging = true;
    });
    connect(_slider, &PositionSlider::dragChanged, this, [this](double v) {
        if (!_player) return;
        // Only stored while dragging: the text follows the thumb, the track plays on.
        _player->setPosition(std::llround(v));
        refreshPosition();
    });
    // The final position is stored first, then the update mode is ended, and refresh() finally
    // redraws from the state. The slider follows it again, since its own drag flag is already
    // cleared.
    connect(_slider, &PositionSlider::dragEnded, this, [this](double v) {
        if (!_player) return;
        _player->setPosition(std::llround(v));
        _player->setPositionUpdateMode(false);
        refresh();
    });

    // 4. auto advance
    _autoAdvance = new SettingsTile(QStringLiteral("Auto Advance"),
                                    SettingsTile::Trailing::checkbox, _content);
    connect(_autoAdvance, &SettingsTile::toggled, this, [this](bool on) {
        if (_player) _player->setAutoAdvance(on);
    });
    column->addWidget(_autoAdvance);

    // 5. loop
    _loopRow = new QWidget(_content);
    _loopRow->setObjectName(QStringLiteral("LoopRow"));
    auto* loop = new QHBoxLayout(_loopRow);
    loop->setContentsMargins(16, 0, 16, 0);
    _loopLabel = new QLabel(_loopRow);
    _loopLabel->setObjectName(QStringLiteral("LoopLabel"));
    QFont lf = _loopLabel->font();
    lf.setPixelSize(16);
    _loopLabel->setFont(lf);
    _cancelLoop = new QPushButton(QStringLiteral("Cancel Loop"), _loopRow);
    _cancelLoop->setObjectName(QStringLiteral("Cancel Loop"));
    AppTheme::setButtonStyle(_cancelLoop, AppTheme::ButtonStyle::raised);
    // Keeps Enter in a dialog from pressing this button.
    _cancelLoop->setAutoDefault(false);
    loop->addWidget(_loopLabel, 1);
    loop->addWidget(_cancelLoop);
    // Refreshes by itself so that the row follows at once, whether or not the state signals a
    // change.
    connect(_cancelLoop, &QPushButton::clicked, this, [this] {
        if (_player && _player->automation) _player->automation->forceLoopDisable();
        refresh();
    });
    column->addWidget(_loopRow);

    // 6. speed and pitch, for this playing only: the track keeps its own values.
    const double speed = _player->speed();
    const qint64 pitch = _player->pitch();
    _speed = new SpeedPanel(
        speed, pitch, true,
        [this](double v) {
            if (_player) _player->setSpeed(v);
        },
        [this](qint64 v) {
            if (_player) _player->setPitch(v);
        },
        _content);
    column->addWidget(_speed);

    // 7. the amplifier's volume
    _volume = new VolumeSlider(QStringLiteral("Amp Volume"), _content);
    auto* volumeRow = new QHBoxLayout();
    volumeRow->setContentsMargins(12, 0, 12, 0);
    volumeRow->addWidget(_volume);
    column->addLayout(volumeRow);
    column->addStretch(1);

    // Connected after all the widgets are built, because both slots write to most of them. The
    // same holds for the first sizing and refresh below.
    connect(_player.data(), &SetlistPlayerState::changed, this, &SetlistPlayer::refresh);
    // A position tick changes only what shows the position.
    connect(_player.data(), &SetlistPlayerState::positionChanged, this,
            &SetlistPlayer::refreshPosition);
    // Nothing else here shows the amplifier: the volume slider follows it by itself.
    applyIconSize();
    refresh();
}

SetlistPlayer::~SetlistPlayer() = default;

// Sizes the buttons so that six of them never need more than the viewport's width: at 360 each is
// 46 + 14 = 60 wide, which fills it exactly, and above 420 they stay at 70 and the gaps grow. An
// unchanged size returns early and spares the layout another pass.
void SetlistPlayer::applyIconSize() {
    const int size = transportIconSize(_scroll->viewport()->width());
    if (size == _iconSize) return;
    _iconSize = size;
    for (QToolButton* b : _transport) {
        b->setIconSize(QSize(size, size));
        b->setFixedSize(size + 2 * kTransportMargin, size + 2 * kTransportMargin);
    }
}

void SetlistPlayer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyIconSize();
}

bool SetlistPlayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _scroll->viewport() && event->type() == QEvent::Resize) applyIconSize();
    // The event is only observed: the base class lets it go on to the viewport.
    return QWidget::eventFilter(watched, event);
}

// Updates whatever depends on the position or on whether the track can seek. It runs on position
// ticks, during drags and at the end of refresh(). Without a player it shows position zero, an
// unknown length and no loop row.
void SetlistPlayer::refreshPosition() {
    const SetlistPlayerState* p = _player;
    const qint64 durationUs = p ? p->getDuration() : 0;
    const qint64 positionUs = p ? p->positionUs : 0;
    _position->setText(SetlistPlayerState::getMMSS(positionUs));
    // A stream whose length is not known yet (some never tell it before their end).
    _duration->setText(durationUs > 0 ? SetlistPlayerState::getMMSS(durationUs)
                                      : QStringLiteral("--:--"));
    _duration->setToolTip(durationUs > 0 ? QString()
                                         : QStringLiteral("The length is not known before "
                                                          "the track has played to its end"));
    // The state counts in microseconds, the slider in milliseconds. The maximum goes first because
    // setValue() clamps to it: with an old maximum of 0, a position of 5000 would be stored as 0.
    _slider->setMaximum(double(durationUs / 1000));
    _slider->setValue(double(positionUs / 1000));
    // The shape is a snapshot of loop range and position, so a new one is needed each time for its
    // colour to follow the playback.
    if (p) _slider->setShape(std::make_unique<SliderRepeatTrackShape>(*p));

    // The loop counter moves on as the position passes the loop's end.
    const AutomationController* c = p ? p->automation.get() : nullptr;
    // A disposed controller is treated like none at all. The test stands first in the conditions
    // below, which keeps them from reading through a null pointer.
    const bool open = c && !c->disposed();
    const bool loopShown =
        open && !c->loopDisabled && c->track->loopEnable && c->abRepeatState == ABRepeatState::off;
    // A track that cannot seek cannot go back: its loop is off, and the row says why.
    const QString seekOff = open ? c->seekOffReason() : QString();
    // The row is hidden while an A-B repeat is being set or runs, since the track's own loop then
    // waits.
    _loopRow->setVisible(loopShown);
    // With seeking off no loop is running, so there is nothing to cancel.
    _cancelLoop->setVisible(seekOff.isEmpty());
    if (loopShown && !seekOff.isEmpty()) {
        _loopLabel->setText(QStringLiteral("Loop off: ") + seekOff);
    } else if (loopShown) {
        // Zero times stands for an endless loop and shows as "Loop ∞"; otherwise the counter is
        // set against the total, so a counter of 2 with 4 times reads "Loop 2/4".
        const qint64 times = c->loopTimes();
        const QString label = times == 0 ? QStringLiteral("∞")
                                         : QStringLiteral("%1/%2").arg(c->loopCounter).arg(times);
        _loopLabel->setText(QStringLiteral("Loop ") + label);
    }
    // Only the reason can be long enough to need more than one line.
    _loopLabel->setWordWrap(!seekOff.isEmpty());
    // Nor can it be moved through: what would only look as if it did is off.
    const QString why = seekOff.isEmpty() ? QString() : QStringLiteral("Off: ") + seekOff;
    // Rewind, fast forward and A-B repeat, the transport buttons that need seeking within the
    // track.
    for (QToolButton* b : {_transport[1], _transport[3], _transport[5]}) {
        b->setEnabled(seekOff.isEmpty());
        // Once seeking is possible again the tooltip returns to the button's name, which the
        // reason had replaced.
        b->setToolTip(why.isEmpty() ? b->accessibleName() : why);
    }
    _slider->setEnabled(seekOff.isEmpty());
    _slider->setToolTip(why);
    _speed->setSpeedOff(why);
}

void SetlistPlayer::refresh() {
    const SetlistPlayerState* p = _player;
    _title->setText(currentTitle(p));
    const char32_t play = playPauseGlyph(p);
    if (play != _playGlyph) {
        _playGlyph = play;
        _transport[2]->setIcon(MaterialIcons::icon(play, AppColors::white));
    }
    const char32_t ab = abRepeatGlyph(p ? p->abRepeat() : ABRepeatState::off);
    // As with the play glyph, the starting value of 0 makes the first refresh set the icon.
    if (ab != _abGlyph) {
        _abGlyph = ab;
        _transport[5]->setIcon(TonewellIcons::icon(ab, AppColors::white));
    }
    refreshPosition();
    _autoAdvance->setChecked(p && p->autoAdvance());
    // Without a player the panel keeps the values it last showed.
    if (p) _speed->setValues(p->speed(), p->pitch());
}
