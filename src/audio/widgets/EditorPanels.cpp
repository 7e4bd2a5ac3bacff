/*
 * Widgets for editing a track's preset events, loop, speed and pitch, and the dialog that edits
 * one event. The panels do not change the track themselves: a click goes out through a callback,
 * which may be unset, and the new state appears only when refresh() or setValues() is called
 * afterwards. The preset and loop panels read the AutomationController each time they refresh,
 * while the speed panel works from the last two values it was given. The event dialog is
 * different: it writes each edit straight into the event object it received, then redraws itself
 * from that object.
 */
#include "audio/widgets/EditorPanels.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "UI/pages/settings/SettingsTile.h"
#include "UI/popups/AppDialog.h"
#include "UI/popups/SelectPresetDialog.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/AppTheme.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/common/DragScroll.h"
#include "UI/widgets/common/HoldToRepeat.h"
#include "UI/widgets/common/NumberPicker.h"
#include "UI/widgets/common/ThickSlider.h"
#include "audio/AutomationController.h"
#include "audio/widgets/WaveformPainter.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/presets/Preset.h"
#include "bluetooth/devices/value_formatters/ValueFormatter.h"
#include "platform/PresetCategory.h"
#include "platform/PresetsStorage.h"
#include "platform/StoredPreset.h"
#include "utilities/Json.h"

namespace {

constexpr int kSideMargin = 24;
const QColor kOrange700{0xF5, 0x7C, 0x00};
// Icon-font glyphs of these panels that the shared list does not name.
constexpr char32_t kSpeedGlyph = 0xE9E4;
constexpr char32_t kReplayGlyph = 0xE042;

// The text doubles as the object name, so a caller that makes several buttons with the same text
// has to rename them, as buildFull() does. With auto-default off, Enter in a surrounding dialog
// does not press the button.
QPushButton* raisedButton(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(text);
    AppTheme::setButtonStyle(b, AppTheme::ButtonStyle::raised);
    b->setAutoDefault(false);
    b->setMinimumHeight(36);
    return b;
}

// The name serves as object name, accessible name and tooltip at once. setSpeedOff() relies on the
// accessible name to bring the tooltip back after it has shown a reason there.
QToolButton* iconButton(char32_t glyph, const QString& name, QWidget* parent, int size = 24) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAccessibleName(name);
    b->setToolTip(name);
    b->setIcon(MaterialIcons::icon(glyph, AppColors::white));
    b->setIconSize(QSize(size, size));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Only the plus sign has to be added, since QString::number() brings the minus itself: 3 gives
// "+3", 0 gives "0" and -2 gives "-2".
QString signedPitch(qint64 pitch) {
    return (pitch >= 1 ? QStringLiteral("+") : QString()) + QString::number(pitch);
}

}  // namespace

// ---- preset events ---------------------------------------------------------------------

PresetsPanel::PresetsPanel(AutomationController& controller, Callbacks callbacks, QWidget* parent)
    : QWidget(parent), _controller(controller), _callbacks(std::move(callbacks)) {
    setObjectName(QStringLiteral("PresetsPanel"));
    // The buttons scroll when the panel area is short.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget();
    // setWidget() takes ownership of the content and also switches its background filling on, so
    // the call that switches it off has to come after this one.
    scroll->setWidget(content);
    // The scroll area paints a background of its own otherwise.
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    DragScroll::install(scroll);
    outer->addWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kSideMargin, 8, kSideMargin, 8);
    column->setSpacing(8);

    auto* first = new QHBoxLayout();
    _insert = raisedButton(QStringLiteral("Insert Event"), content);
    _duplicate = raisedButton(QStringLiteral("Duplicate"), content);
    first->addWidget(_insert, 1);
    first->addWidget(_duplicate, 1);
    column->addLayout(first);

    auto* second = new QHBoxLayout();
    _edit = raisedButton(QStringLiteral("Edit"), content);
    _delete = raisedButton(QStringLiteral("Delete"), content);
    second->addWidget(_edit, 1);
    second->addWidget(_delete, 1);
    column->addLayout(second);

    _initial = raisedButton(QStringLiteral("Edit Initial Parameters"), content);
    column->addWidget(_initial);
    column->addStretch(1);

    connect(_insert, &QPushButton::clicked, this, &PresetsPanel::insertEvent);
    // The selection is tested at the moment of the click, because the enabled state of the button
    // is only as fresh as the last refresh().
    connect(_duplicate, &QPushButton::clicked, this, [this] {
        if (_controller.selectedEvent && _callbacks.duplicate)
            _callbacks.duplicate(_controller.selectedEvent);
    });
    connect(_edit, &QPushButton::clicked, this, [this] {
        if (_controller.selectedEvent && _callbacks.edit)
            _callbacks.edit(_controller.selectedEvent, false);
    });
    connect(_delete, &QPushButton::clicked, this, [this] {
        if (_controller.selectedEvent && _callbacks.remove) _callbacks.remove();
    });
    // The initial event does not depend on the selection, so this button is never disabled by
    // refresh(); only its colour changes.
    connect(_initial, &QPushButton::clicked, this, [this] {
        if (_callbacks.edit) _callbacks.edit(_controller.automation.initialEvent, true);
    });
    refresh();
}

// The choice arrives through a callback that may come after the panel is gone, hence the QPointer.
// A choice without a preset inserts nothing.
void PresetsPanel::insertEvent() {
    QPointer<PresetsPanel> self(this);
    SelectPresetDialog::buildDialog(this, false, [self](const SelectPresetDialog::Choice& c) {
        if (self && c.preset && self->_callbacks.insert) self->_callbacks.insert(c.preset);
    });
}

// Orange marks an initial event that exists but has no preset yet. A missing initial event gets
// the ordinary blue, the same as one with a preset.
QColor PresetsPanel::initialButtonColor() const {
    const AutomationEventPtr& initial = _controller.automation.initialEvent;
    return initial && initial->presetId.isEmpty() ? kOrange700 : AppColors::blue;
}

// Nothing here listens to the controller, so whoever changes the selection or the initial event's
// preset has to call this for the buttons to follow.
void PresetsPanel::refresh() {
    const bool selected = _controller.selectedEvent != nullptr;
    _duplicate->setEnabled(selected);
    _edit->setEnabled(selected);
    _delete->setEnabled(selected);
    _initial->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }")
                                .arg(initialButtonColor().name()));
}

// ---- loop ------------------------------------------------------------------------------

LoopPanel::LoopPanel(AutomationController& controller, Callbacks callbacks, QWidget* parent)
    : QWidget(parent), _controller(controller), _callbacks(std::move(callbacks)) {
    setObjectName(QStringLiteral("LoopPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    column->setSpacing(0);

    _enable =
        new SettingsTile(QStringLiteral("Enable Loop"), SettingsTile::Trailing::checkbox, this);
    _loopPoints =
        new SettingsTile(QStringLiteral("Use Loop Points"), SettingsTile::Trailing::toggle, this);
    column->addWidget(_enable);
    column->addWidget(_loopPoints);
    // The gap is a widget of its own and not layout spacing, so that applyCompact() can hide it in
    // a short window.
    _gap = new QWidget(this);
    _gap->setFixedHeight(8);
    column->addWidget(_gap);
    _timesTitle = new QLabel(QStringLiteral("Loop Times"), this);
    _timesTitle->setObjectName(QStringLiteral("LoopTimesTitle"));
    _timesTitle->setAlignment(Qt::AlignCenter);
    column->addWidget(_timesTitle);
    _times = new NumberPicker(this);
    _times->setObjectName(QStringLiteral("LoopTimesPicker"));
    // 0 stands for looping without end and is shown as ∞; refresh() clamps the track's value to
    // this same range.
    _times->setRange(0, 20);
    _times->setZeroLabel(QStringLiteral("∞"));
    column->addWidget(_times, 0, Qt::AlignHCenter);
    column->addStretch(1);

    connect(_enable, &SettingsTile::toggled, this, [this](bool on) {
        if (_callbacks.enableLoop) _callbacks.enableLoop(on);
    });
    connect(_loopPoints, &SettingsTile::toggled, this, [this](bool on) {
        if (_callbacks.useLoopPoints) _callbacks.useLoopPoints(on);
    });
    refresh();
}

// Both conditions must hold: a track with its loop enabled still counts as unavailable while the
// controller has loopDisabled set. The controller must have a track, since the pointer is followed
// without a test.
bool LoopPanel::loopAvailable() const {
    return !_controller.loopDisabled && _controller.track->loopEnable;
}

void LoopPanel::applyCompact() {
    // A short window keeps the panel compact.
    const QWidget* w = window();
    // The height of the whole window decides, not that of the panel: 599 is compact, 600 is not. A
    // panel that is itself the top-level window, as before it gets a parent, counts as not
    // compact.
    const bool compact = w && w != this ? w->height() < 600 : false;
    // _styled lets the first call through even when the result equals the initial _compact. Later
    // calls stop here unless the mode flips, which also keeps the size changes below from going
    // round in circles through resizeEvent().
    if (_styled && compact == _compact) return;
    _styled = true;
    _compact = compact;
    _gap->setVisible(!compact);
    QFont tf = _timesTitle->font();
    tf.setPixelSize(compact ? 12 : 16);
    _timesTitle->setFont(tf);
    _times->setItemSize(compact ? 50 : 70, 100);
}

// Everything is derived anew from the controller. When the loop is unavailable, the title and the
// picker turn to darker greys and the loop-point switch is disabled, but the enable checkbox stays
// usable, as it is the way to turn the loop on.
void LoopPanel::refresh() {
    applyCompact();
    const bool available = loopAvailable();
    _enable->setChecked(available);
    _loopPoints->setChecked(_controller.useLoopPoints());
    _loopPoints->setEnabled(available);
    QPalette pal = _timesTitle->palette();
    pal.setColor(QPalette::WindowText, available ? AppColors::white : AppColors::grey700);
    _timesTitle->setPalette(pal);

    QFont plain = font();
    plain.setPixelSize(16);
    _times->setTextStyle({plain, available ? AppColors::grey : AppColors::grey800});
    QFont selected = font();
    selected.setPixelSize(22);
    _times->setSelectedTextStyle({selected, available ? AppColors::white : AppColors::grey700});
    // The clamp comes before the narrowing to int, so a huge stored count cannot wrap round. A
    // stored 35 shows as 20, and a negative count shows as 0, which reads as ∞.
    _times->setValue(int(std::clamp<qint64>(_controller.track->loopTimes, 0, 20)));
    // The change handler is set only while the loop is available and taken away otherwise, so that
    // a picker showing a greyed value has no route to the loopTimes callback.
    if (available) {
        QPointer<LoopPanel> self(this);
        _times->setOnChanged([self](int v) {
            if (self && self->_callbacks.loopTimes) self->_callbacks.loopTimes(v);
        });
    } else {
        _times->setOnChanged(nullptr);
    }
    // Without the loop the picker takes no input at all.
    _times->setEnabled(available);
}

// The layout mode hangs on the window's height, which may have changed along with the panel's own
// size.
void LoopPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyCompact();
}

// During construction the panel may not be in its final window yet, so the height is looked at
// again once it is shown.
void LoopPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyCompact();
}

// ---- speed and pitch -------------------------------------------------------------------

SpeedPanel::SpeedPanel(double speed, qint64 pitch, bool compact,
                       std::function<void(double)> onSpeed, std::function<void(qint64)> onPitch,
                       QWidget* parent)
    : QWidget(parent),
      _speed(speed),
      _pitch(pitch),
      _compact(compact),
      _onSpeed(std::move(onSpeed)),
      _onPitch(std::move(onPitch)) {
    setObjectName(QStringLiteral("SpeedPanel"));
    // The layout is chosen once and for all here. Only the widgets of the chosen layout are
    // created, so showValues() has to test the same flag before it touches a label or a block, and
    // it can run only after the build.
    if (compact)
        buildCompact();
    else
        buildFull();
    showValues();
}

// Neither _speed nor the text changes here. The next step starts from whatever setValues() last
// stored, so a held button moves on only if the receiver of the callback hands the new speed back.
// At either end of the range the callback still runs, with the limit as its value.
void SpeedPanel::_modifySpeed(double delta) {
    // Whole hundredths, so the track stores 0.9 and not the sum's 0.8999999999999999.
    const double v = std::round(std::clamp(_speed + delta, kMinSpeed, kMaxSpeed) * 100.0) / 100.0;
    if (_onSpeed) _onSpeed(v);
}

// Works like _modifySpeed(): the sum is held within plus or minus kMaxPitch and only reported, and
// _pitch waits for setValues().
void SpeedPanel::_modifyPitch(qint64 delta) {
    const qint64 v = std::clamp<qint64>(_pitch + delta, -kMaxPitch, kMaxPitch);
    if (_onPitch) _onPitch(v);
}

// Stores and shows the values without calling back, so it can be called from inside the speed or
// pitch callback without starting a loop. The values are taken as they are, with no clamping.
void SpeedPanel::setValues(double speed, qint64 pitch) {
    _speed = speed;
    _pitch = pitch;
    showValues();
}

// An empty reason switches the speed controls on again, any other text disables them and becomes
// their tooltip. The pitch controls are not touched. The buttons of the full layout have no
// accessible name, so their tooltip becomes empty again.
void SpeedPanel::setSpeedOff(const QString& reason) {
    for (QWidget* w : _speedControls) {
        w->setEnabled(reason.isEmpty());
        w->setToolTip(reason.isEmpty() ? w->accessibleName() : reason);
    }
}

// Rounding matters because the product can fall just short of a whole number: 0.57 * 100 is
// 56.99999999999999 in a double, which plain truncation would show as 56%.
QString SpeedPanel::speedText() const {
    const QString percent = QString::number(std::lround(_speed * 100)) + QStringLiteral("%");
    return _compact ? percent : QStringLiteral("Speed: ") + percent;
}

// A pitch of 3 reads "+3 semi" in the compact layout and "Pitch: +3 semitones" in the full one.
QString SpeedPanel::pitchText() const {
    if (_compact) return signedPitch(_pitch) + QStringLiteral(" semi");
    return QStringLiteral("Pitch: ") + signedPitch(_pitch) + QStringLiteral(" semitones");
}

void SpeedPanel::showValues() {
    if (_compact) {
        _speedReset->setText(speedText());
        _pitchReset->setText(pitchText());
    } else {
        _speedLabel->setText(speedText());
        _pitchLabel->setText(pitchText());
    }
}

void SpeedPanel::buildFull() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kSideMargin, 8, kSideMargin, 8);
    // The label comes in as a reference to the member pointer, so the row fills in _speedLabel or
    // _pitchLabel itself.
    auto addRow = [&](QLabel*& label, const QString& name, std::function<void()> down,
                      std::function<void()> up) {
        auto* row = new QHBoxLayout();
        label = new QLabel(this);
        label->setObjectName(name);
        QFont f = label->font();
        f.setPixelSize(16);
        label->setFont(f);
        row->addWidget(label, 1);
        auto* minus = raisedButton(QStringLiteral("-"), this);
        auto* plus = raisedButton(QStringLiteral("+"), this);
        // Both rows have a "-" and a "+" button, so the object names taken from the text would
        // clash; these give SpeedDown, SpeedUp, PitchDown and PitchUp.
        minus->setObjectName(name + QStringLiteral("Down"));
        plus->setObjectName(name + QStringLiteral("Up"));
        minus->setFixedWidth(56);
        plus->setFixedWidth(56);
        // Only the speed row is subject to setSpeedOff(). The test goes by the name passed in
        // below, so the two have to stay the same.
        if (name == QLatin1String("Speed")) _speedControls = {minus, plus};
        connect(minus, &QPushButton::clicked, this, std::move(down));
        connect(plus, &QPushButton::clicked, this, std::move(up));
        row->addWidget(minus);
        row->addWidget(plus);
        column->addLayout(row);
    };
    addRow(
        _speedLabel, QStringLiteral("Speed"), [this] { _modifySpeed(-kSpeedStep); },
        [this] { _modifySpeed(kSpeedStep); });
    addRow(
        _pitchLabel, QStringLiteral("Pitch"), [this] { _modifyPitch(-1); },
        [this] { _modifyPitch(1); });
    column->addStretch(1);
}

void SpeedPanel::buildCompact() {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(0);
    auto centreBlock = [this](char32_t glyph, const QString& name) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setAccessibleName(name);
        b->setIcon(MaterialIcons::icon(glyph, AppColors::white));
        b->setIconSize(QSize(24, 24));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        // This fixed width is the limit that fitText measures the texts against.
        b->setFixedWidth(58);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    // The blocks are narrow: their text takes the largest size at which the widest
    // value still fits whole, with the style's own margins.
    auto fitText = [](QToolButton* b, const QStringList& widest) {
        QFont f = b->font();
        const QString shown = b->text();
        // The sizes tried run from 14 down to 9 pixels. If no size fits, the loop simply ends and
        // the font stays at 9.
        for (int px = 14; px > 8; --px) {
            f.setPixelSize(px);
            b->setFont(f);
            // Each text is put into the button for real, because its size hint then includes the
            // icon and the margins. That overwrites the button's text, which is why it is kept
            // before the loop and put back after it.
            const bool fits = std::all_of(widest.begin(), widest.end(), [b](const QString& t) {
                b->setText(t);
                return b->sizeHint().width() <= b->width();
            });
            if (fits) break;
        }
        b->setText(shown);
    };

    // Speed: both steps repeat while held; the block goes back to the normal speed.
    _speedDown = iconButton(MaterialIcons::remove, QStringLiteral("Slower"), this);
    _speedReset = centreBlock(kSpeedGlyph, QStringLiteral("Normal speed"));
    _speedUp = iconButton(MaterialIcons::add, QStringLiteral("Faster"), this);
    // The middle block belongs to the list too, so going back to normal speed is blocked together
    // with the two steps.
    _speedControls = {_speedDown, _speedReset, _speedUp};
    new HoldToRepeat(_speedDown, [this] { _modifySpeed(-kSpeedStep); });
    new HoldToRepeat(_speedUp, [this] { _modifySpeed(kSpeedStep); });
    // The reset takes the same route as a step: 1.0 is only reported, and the block's text changes
    // with the next setValues().
    connect(_speedReset, &QToolButton::clicked, this, [this] {
        if (_onSpeed) _onSpeed(1.0);
    });
    row->addWidget(_speedDown);
    row->addWidget(_speedReset);
    row->addWidget(_speedUp);
    row->addStretch(1);

    // Pitch: single steps; the block goes back to the original key.
    _pitchDown = iconButton(MaterialIcons::remove, QStringLiteral("Pitch down"), this);
    _pitchReset = centreBlock(MaterialIcons::musicNote, QStringLiteral("Original pitch"));
    _pitchUp = iconButton(MaterialIcons::add, QStringLiteral("Pitch up"), this);
    connect(_pitchDown, &QToolButton::clicked, this, [this] { _modifyPitch(-1); });
    connect(_pitchUp, &QToolButton::clicked, this, [this] { _modifyPitch(1); });
    connect(_pitchReset, &QToolButton::clicked, this, [this] {
        if (_onPitch) _onPitch(0);
    });
    row->addWidget(_pitchDown);
    row->addWidget(_pitchReset);
    row->addWidget(_pitchUp);
    // The font is fitted once to the widest texts and not to the current value, so it does not
    // jump in size as the value changes. The blocks have no text yet at this point; the
    // constructor fills it in afterwards through showValues().
    fitText(_speedReset, {QStringLiteral("250%"), QStringLiteral("100%")});
    fitText(_pitchReset, {QStringLiteral("+12 semi"), QStringLiteral("-12 semi")});
}

// ---- the event dialog ------------------------------------------------------------------

QColor EventEditor::channelColor(int channel) {
    // The lookup is left to WaveformPainter, so a channel has the same colour here as wherever
    // that function is used.
    return WaveformPainter::channelColor(Preset::baseChannelColors(), channel);
}

namespace {

// The dialog's content. It is built once and shows the event's values anew after every
// change, so a slider being dragged is never replaced under the pointer.
class EventDialogContent : public QWidget {
public:
    EventDialogContent(AppDialog* dialog, AutomationEventPtr event, bool allowNone)
        : QWidget(dialog), _dialog(dialog), _event(std::move(event)), _allowNone(allowNone) {
        setObjectName(QStringLiteral("EventDialogContent"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);

        auto* titleRow = new QHBoxLayout();
        auto* back = iconButton(MaterialIcons::arrowBack, QStringLiteral("Back"), this);
        // Back only closes the dialog and undoes nothing, since each edit is already in the event.
        connect(back, &QToolButton::clicked, dialog, [dialog] { dialog->closeThen(nullptr); });
        titleRow->addWidget(back);
        auto* title = new QLabel(QStringLiteral("Edit Event"), this);
        QFont tf = title->font();
        tf.setPixelSize(20);
        title->setFont(tf);
        title->setStyleSheet(QStringLiteral("color: white;"));
        titleRow->addWidget(title, 1);
        column->addLayout(titleRow);

        auto* heading = new QLabel(QStringLiteral("Preset"), this);
        QFont hf = heading->font();
        hf.setPixelSize(16);
        hf.setBold(true);
        heading->setFont(hf);
        heading->setStyleSheet(QStringLiteral("color: white;"));
        column->addWidget(heading);

        createPresetTiles(column);

        NuxDevice& device = NuxDeviceControl::instance().device();
        // The cabinet controls are created only for a device that supports them, decided once when
        // the dialog is built. Without them _override, _level and _reset stay null, and refresh()
        // stops before it reaches them.
        if (device.cabinetSupported()) {
            auto* divider = new QFrame(this);
            divider->setFrameShape(QFrame::HLine);
            divider->setStyleSheet(QStringLiteral("color: #616161;"));
            column->addWidget(divider);

            _override = new SettingsTile(QStringLiteral("Cabinet level override"),
                                         SettingsTile::Trailing::checkbox, this);
            connect(_override, &SettingsTile::toggled, this, [this](bool on) {
                _event->cabOverride = on;
                refresh();
            });
            column->addWidget(_override);

            auto* levelRow = new QHBoxLayout();
            _level = new ThickSlider(this);
            _level->setObjectName(QStringLiteral("CabinetLevel"));
            _level->setLabel(QStringLiteral("Level"));
            _level->setActiveColor(AppColors::blue);
            _level->setFixedHeight(50);
            const ValueFormatter* db = device.decibelFormatter();
            // The slider takes its range from the device's decibel formatter, or -6 to 6 when the
            // device has none.
            _level->setRange(db ? db->min() : -6, db ? db->max() : 6);
            _level->setLabelFormatter(
                [](double v) { return QString::number(v, 'f', 1) + QStringLiteral(" db"); });
            _level->setSkipEmitCount(3);
            _level->setHandleVerticalDrag(true);
            connect(_level, &ThickSlider::changed, this, [this](double v, bool) {
                _event->cabLevel = v;
                refresh();
            });
            levelRow->addWidget(_level, 1);
            _reset = iconButton(kReplayGlyph, QStringLiteral("Reset level"), this);
            // Reset goes back to the level saved in the preset, not to the level the event had
            // when the dialog was opened.
            connect(_reset, &QToolButton::clicked, this, [this] {
                _event->cabLevel = storedCabinetLevel();
                refresh();
            });
            levelRow->addWidget(_reset);
            column->addLayout(levelRow);
        }
        column->addStretch(1);
        refresh();
    }

private:
    void createPresetTiles(QVBoxLayout* column) {
        _presetRow = new QPushButton(this);
        _presetRow->setObjectName(QStringLiteral("EventPresetRow"));
        _presetRow->setFlat(true);
        _presetRow->setMinimumHeight(48);
        _presetRow->setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(_presetRow);
        row->setContentsMargins(8, 0, 0, 0);
        _presetText = new QLabel(_presetRow);
        _presetText->setObjectName(QStringLiteral("EventPresetText"));
        QFont f = _presetText->font();
        f.setPixelSize(16);
        _presetText->setFont(f);
        // The labels lie on top of the button and would otherwise catch the mouse, so a click on
        // the text would not press the row.
        _presetText->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(_presetText, 1);
        auto* arrow = new QLabel(_presetRow);
        arrow->setPixmap(
            MaterialIcons::icon(MaterialIcons::keyboardArrowRight, AppColors::white).pixmap(24));
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(arrow);
        connect(_presetRow, &QPushButton::clicked, this, [this] { choosePreset(); });
        column->addWidget(_presetRow);
    }

    void choosePreset() {
        // The chooser reports back through a callback, and this content may have been destroyed by
        // then.
        QPointer<EventDialogContent> self(this);
        SelectPresetDialog::buildDialog(_dialog, _allowNone,
                                        [self](const SelectPresetDialog::Choice& c) {
                                            if (!self) return;
                                            if (c.none) {
                                                self->_event->setPresetUuid(QString());
                                                // The event must not go on loading the preset it
                                                // had.
                                                self->_event->preset.reset();
                                            } else if (c.preset) {
                                                self->_event->setPresetUuid(c.preset->uuid());
                                            }
                                            self->refresh();
                                        });
    }

    // The cabinet level stored in the event's preset; 0 without a preset or without
    // cabinet values (a preset of a family without a cabinet slot).
    double storedCabinetLevel() const {
        const auto preset = PresetsStorage::instance().findPresetByUuid(_event->presetId);
        if (!preset) return 0.0;
        // Each step may fail: no "cabinet" entry, no "level" in it, or a level that is not a
        // number. All of these fall through to 0.0.
        if (const Json* cab = json_util::find(preset->map(), "cabinet"))
            if (const Json* level = json_util::find(*cab, "level"))
                if (auto v = json_util::toNumber(*level)) return *v;
        return 0.0;
    }

    // Called once at the end of the constructor and after each edit. It only updates existing
    // widgets from the event and looks the preset up again by uuid each time.
    void refresh() {
        PresetsStorage& storage = PresetsStorage::instance();
        const auto preset = _event->presetId.isEmpty() ? PresetsStorage::PresetPtr()
                                                       : storage.findPresetByUuid(_event->presetId);
        // A uuid that finds no preset also reads "None", the same as an event without one, but the
        // event keeps that uuid; nothing is cleared here.
        if (!preset) {
            _presetText->setText(QStringLiteral("None"));
            _presetText->setStyleSheet(QStringLiteral("color: white;"));
        } else {
            const PresetCategory* category = storage.findCategoryOfPreset(*preset);
            const QString categoryName = category ? category->name() : QString();
            _presetText->setText(categoryName + QStringLiteral("/") + preset->name());
            // HexArgb writes the colour as #aarrggbb, so a channel colour's transparency is kept
            // in the style sheet.
            _presetText->setStyleSheet(
                QStringLiteral("color: %1;")
                    .arg(EventEditor::channelColor(preset->channel()).name(QColor::HexArgb)));
        }
        // One test is enough for all three cabinet widgets, as they are created together.
        if (!_override) return;
        const bool on = _event->cabOverride;
        _override->setChecked(on);
        _level->setValue(_event->cabLevel);
        // With the override off, the level stays in the event and on the slider, and can only not
        // be changed; switching it on again brings the same level back.
        _level->setSliderEnabled(on);
        _reset->setEnabled(on);
    }

    AppDialog* _dialog;
    // The caller's own event, not a copy of its contents, so edits are visible outside the dialog
    // at once.
    AutomationEventPtr _event;
    bool _allowNone;
    QPushButton* _presetRow = nullptr;
    QLabel* _presetText = nullptr;
    SettingsTile* _override = nullptr;
    ThickSlider* _level = nullptr;
    QToolButton* _reset = nullptr;
};

}  // namespace

AppDialog* EventEditor::buildDialog(QWidget* context, AutomationEventPtr event, bool allowNone,
                                    std::function<void()> closed) {
    // A null event opens nothing, but closed still runs, here before the function returns, so a
    // caller waiting for it is not left hanging. The result is then null and has to be tested
    // before use.
    if (!event) {
        if (closed) closed();
        return nullptr;
    }
    auto* dialog = new AppDialog(context);
    dialog->setObjectName(QStringLiteral("EventEditorDialog"));
    dialog->setMinimumWidth(360);
    dialog->contentLayout()->addWidget(new EventDialogContent(dialog, std::move(event), allowNone));
    // finished is sent for accepting and rejecting alike, so closed runs whichever way the dialog
    // ends. The connection is made before present(), so that no early close is missed.
    if (closed) QObject::connect(dialog, &QDialog::finished, dialog, [closed] { closed(); });
    dialog->present();
    return dialog;
}
