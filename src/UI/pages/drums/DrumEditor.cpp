/*
 * Shows the drum controls for the current model and keeps them in step with it. Model changes,
 * window resizes, mode choices and closed style sheets lead to rebuild(), which compares a Shape
 * (orientation, compactness, shown mode, device) with the last one and replaces the widget tree
 * through build() only when they differ. refresh() then copies the model's values and the enabled
 * states into the widgets that exist. The model holds the values: handlers write to it and read
 * back from it. A widget pointer is null while the current layout lacks that part, so refresh()
 * tests each before use.
 */
#include "UI/pages/drums/DrumEditor.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "UI/pages/drums/DrumColors.h"
#include "UI/pages/drums/DrumEQBottomSheet.h"
#include "UI/pages/drums/DrumStyleScrollPicker.h"
#include "UI/pages/drums/DrumToneSliders.h"
#include "UI/pages/drums/LooperControl.h"
#include "UI/pages/drums/TapButtons.h"
#include "UI/pages/drums/TempoTrainerSheet.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/common/AmpLinkNotice.h"
#include "UI/widgets/common/CircularButton.h"
#include "UI/widgets/common/ModalBottomSheet.h"
#include "UI/widgets/common/ModeControlRegular.h"
#include "UI/widgets/common/ThickSlider.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/features/DrumsTone.h"
#include "bluetooth/devices/features/Looper.h"
#include "modules/TempoTrainer.h"

namespace {

constexpr char32_t kEqualizer = 0xE01D;

// Looked up on every call because the current device can be replaced; label formatters and
// handlers go through this instead of keeping a reference.
NuxDevice& model() {
    return NuxDeviceControl::instance().device();
}

// Asks the object itself at run time, so a model gets the tone controls by having DrumsTone among
// its base classes. A null device gives false.
bool isToneModel(NuxDevice* d) {
    return dynamic_cast<DrumsTone*>(d) != nullptr;
}

bool isLooperModel(NuxDevice* d) {
    return dynamic_cast<Looper*>(d) != nullptr;
}

QFrame* card(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("DrumCard"));
    // Style sheets pass down to child widgets, so the rule names the object: a bare QFrame rule
    // would also paint the labels and frames inside the card.
    frame->setStyleSheet(
        QStringLiteral("QFrame#DrumCard { background-color: #424242; border-radius: 6px; }"));
    return frame;
}

QFont sized(const QFont& base, int px) {
    QFont f = base;
    f.setPixelSize(px);
    return f;
}

}  // namespace

DrumEditor::DrumEditor(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DrumEditor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The drum machine is the amplifier's: without it nothing here can play or change,
    // and a Stop or a new tempo shown then would be a lie the amplifier's own values
    // replace when it comes back.
    _link = new AmpLinkNotice(
        QStringLiteral("The amplifier is not connected: its drums cannot be played or set "
                       "until it is."),
        AmpLinkNotice::Shown::whileDisconnected, this);
    column->addWidget(_link);
    _drumStyles = model().getDrumStyles();
    connect(&NuxDeviceControl::instance(), &NuxDeviceControl::changed, this,
            &DrumEditor::onStateChanged);
    // refresh() asks _link and hands on _drumStyles, so both have to be set before this first
    // call. The window size read here is provisional; showEvent() runs rebuild() again with the
    // real one.
    rebuild();
}

DrumEditor::~DrumEditor() = default;

void DrumEditor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The layout follows the window, whose size the tab only learns once shown.
    QWidget* w = window();
    if (w != _window) {
        // _window is a QPointer, so it is already null here if the former window has been
        // destroyed.
        if (_window) _window->removeEventFilter(this);
        _window = w;
        if (w && w != this) w->installEventFilter(this);
    }
    rebuild();
}

bool DrumEditor::eventFilter(QObject* watched, QEvent* event) {
    // The window has its new size by the time this event arrives. A resize that leaves the Shape
    // equal costs only a refresh(), and the event is passed on in either case.
    if (watched == _window && event->type() == QEvent::Resize) rebuild();
    return QWidget::eventFilter(watched, event);
}

bool DrumEditor::isPortrait() const {
    const QWidget* w = window();
    // The whole window is measured, not this widget, so tab bars and the like do not sway the
    // choice. A square window counts as portrait.
    return w->width() <= w->height();
}

bool DrumEditor::isCompact() const {
    const QWidget* w = window();
    // The limits are exclusive and depend on the orientation: 400 x 689 is compact and 400 x 690
    // is not, while a landscape window of 800 x 399 is compact and 800 x 400 is not.
    return isPortrait() ? w->height() < 690 : w->height() < 400;
}

DrumEditor::Mode DrumEditor::shownMode() const {
    Mode m = _mode;
    // The order of these two steps matters. Looper on a model without one becomes regular first,
    // and landscape then turns that into trainer; the other way round, landscape would end up with
    // regular, which it has no page for. _mode itself is left alone, so the user's choice returns
    // when the window or the model allows it again.
    if (m == Mode::looper && !isLooperModel(&model())) m = Mode::regular;
    if (!isPortrait() && m == Mode::regular) m = Mode::trainer;
    return m;
}

bool DrumEditor::looperBusy() const {
    auto* looper = dynamic_cast<Looper*>(&model());
    // Any loop state but 0 counts as busy. A model without a looper gives a null cast and is never
    // busy.
    return looper && looper->loopState() != 0;
}

bool DrumEditor::tempoControlsEnabled() const {
    // A running trainer locks the manual tempo controls, and so does a busy looper.
    if (TempoTrainer::instance().enable()) return false;
    return !looperBusy();
}

// In both layouts the trainer can take over drums that play without it: its start
// switches them off and on again at the range start. Greyed in landscape while they
// played, its Play looked like a control and did nothing.
bool DrumEditor::trainerEnabled() const {
    return !looperBusy();
}

DrumEditor::Shape DrumEditor::currentShape() const {
    Shape s;
    s.portrait = isPortrait();
    s.compact = isCompact();
    s.shown = shownMode();
    // The device's address is part of the shape, so switching to another device object rebuilds
    // the widgets even at the same size and mode. Slider ranges and the optional tone and looper
    // parts depend on that.
    s.device = &model();
    return s;
}

void DrumEditor::onStateChanged() {
    // Read again each time because the change may have brought another model with other styles.
    _drumStyles = model().getDrumStyles();
    // The trainer must not stay on once the drums are off, whatever switched them off.
    if (!model().drumsEnabled() && TempoTrainer::instance().enable())
        TempoTrainer::instance().setEnable(false);
    rebuild();
}

void DrumEditor::rebuild() {
    const Shape shape = currentShape();
    // The stored shape is updated before build(), so refresh() below already sees the new one in
    // _shape.
    if (!_built || !(shape == _shape)) {
        _shape = shape;
        _built = true;
        build(shape);
    }
    refresh();
}

void DrumEditor::setMode(Mode mode) {
    // Stores the wish only; shownMode() decides what the layout makes of it.
    _mode = mode;
    rebuild();
}

void DrumEditor::build(const Shape& shape) {
    if (_content) {
        // A button of the old content may be the one whose click brought us here.
        _content->hide();
        // Until the event loop deletes it, the old content is still in the layout, but a hidden
        // widget takes no room there.
        _content->deleteLater();
    }
    // These pointed into the old content. The builders set only the parts their layout has, and
    // the rest must stay null for refresh() to skip them.
    _level = _tempo = nullptr;
    _tap = nullptr;
    _play = nullptr;
    _style = nullptr;
    _modeControl = nullptr;
    _tone.clear();
    _trainer = nullptr;
    _trainerTitle = nullptr;
    _looper = nullptr;
    _eq = nullptr;

    _content = new QWidget(this);
    layout()->addWidget(_content);
    if (shape.portrait) {
        auto* column = new QVBoxLayout(_content);
        // The cards' outer margin: 8 at the sides here, the gaps between them below.
        column->setContentsMargins(cardMarginPortrait, 0, cardMarginPortrait, 0);
        column->setSpacing(0);
        buildPortrait(column, shape);
    } else {
        auto* row = new QHBoxLayout(_content);
        row->setContentsMargins(cardMarginLandscape, cardMarginLandscape, cardMarginLandscape,
                                cardMarginLandscape);
        row->setSpacing(cardMarginLandscape);
        buildLandscape(row, shape);
    }
    _content->show();
}

// Level, tempo and steps: the same in both layouts.
void DrumEditor::addCommonControls(QWidget* parent, QBoxLayout* column, const Shape& shape) {
    // 0 means no limit is set and the slider keeps its own height.
    const int sliderHeight = shape.compact ? 40 : 0;
    _level = new ThickSlider(parent);
    _level->setLabel(QStringLiteral("Drums Level"));
    _level->setRange(0, 100);
    _level->setActiveColor(AppColors::blue);
    _level->setSkipEmitCount(3);
    _level->setHandleVerticalDrag(true);
    if (sliderHeight) _level->setMaximumSliderHeight(sliderHeight);
    // The argument is ignored: the label shows the model's volume, rounded to a whole number, and
    // so the value the model really took.
    _level->setLabelFormatter(
        [](double) { return QString::number(std::lround(model().drumsVolume())) + " %"; });
    connect(_level, &ThickSlider::changed, this, [this](double v, bool skip) {
        // The flag is passed on inverted: a change marked as skipped reaches the model with false,
        // where the tempo buttons pass true.
        model().setDrumsLevel(v, !skip);
        // Handed back at once, so the slider's next refresh follows the model again.
        _level->setValue(model().drumsVolume());
    });
    column->addWidget(_level);
}

// Returns the slider instead of storing it, as the two layouts place it differently and portrait's
// trainer page goes without.
ThickSlider* DrumEditor::createTempoSlider(QWidget* parent, const Shape& shape) {
    auto* tempo = new ThickSlider(parent);
    tempo->setLabel(QStringLiteral("Tempo"));
    // The upper end belongs to this device; it stays right because a change of device builds a new
    // slider.
    tempo->setRange(40, shape.device->drumsMaxTempo());
    tempo->setActiveColor(AppColors::blue);
    tempo->setSkipEmitCount(5);
    tempo->setHandleVerticalDrag(true);
    if (shape.compact) tempo->setMaximumSliderHeight(40);
    tempo->setLabelFormatter([](double) {
        return QString::number(model().drumsTempo(), 'f', 1) + QStringLiteral(" BPM");
    });
    // Captures the slider itself, since _tempo is assigned only after this method returns and is
    // cleared by the next build(). The connection ends with the slider, so the pointer cannot
    // outlive it. The model's tempo is written back, so a value the model limits shows as limited.
    connect(tempo, &ThickSlider::changed, this, [tempo](double v, bool skip) {
        model().setDrumsTempo(v, !skip);
        tempo->setValue(model().drumsTempo());
    });
    return tempo;
}

// Two cards with the mode control between them. The top card is the same in each mode; the bottom
// one holds the page of the shown mode.
void DrumEditor::buildPortrait(QBoxLayout* column, const Shape& shape) {
    const int sliderHeight = shape.compact ? 40 : 0;
    // The style, start/stop and level card.
    QFrame* top = card(_content);
    auto* topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(8, 8, 8, 8);
    topColumn->setSpacing(6);
    auto* styleRow = new QHBoxLayout();
    _style = new DrumStyleScrollPicker(top);
    styleRow->addWidget(_style, 1);
    auto* play = new QToolButton(top);
    play->setAutoRaise(true);
    const int iconSize = shape.compact ? 44 : 56;
    play->setIconSize(QSize(iconSize, iconSize));
    connect(play, &QToolButton::clicked, this, &DrumEditor::togglePlay);
    _play = play;
    styleRow->addWidget(play);
    topColumn->addLayout(styleRow);
    addCommonControls(top, topColumn, shape);
    column->addSpacing(cardMarginPortrait);
    column->addWidget(top);

    auto* modeHolder = new QHBoxLayout();
    modeHolder->setContentsMargins(0, 8, 0, 8);
    _modeControl = createModeControl(shape, _content);
    modeHolder->addWidget(_modeControl);
    column->addLayout(modeHolder);

    QFrame* bottom = card(_content);
    auto* bottomColumn = new QVBoxLayout(bottom);
    bottomColumn->setContentsMargins(8, 8, 8, 8);
    bottomColumn->setSpacing(6);
    // On the trainer page _tempo stays null, and so does _tap, which only the regular page
    // creates.
    if (shape.shown != Mode::trainer) {
        _tempo = createTempoSlider(bottom, shape);
        bottomColumn->addWidget(_tempo);
    }
    switch (shape.shown) {
        case Mode::regular:
            _tap = new TapButtons([this](double d) { modifyTempo(d); },
                                  [this](double bpm) { setTempo(bpm); }, shape.compact, bottom);
            // The column already puts 6 between its widgets, so 8 - 6 = 2 more makes up tapMargin.
            bottomColumn->addSpacing(tapMargin - bottomColumn->spacing());
            bottomColumn->addWidget(_tap);
            bottomColumn->addSpacing(tapMargin - bottomColumn->spacing());
            if (isToneModel(shape.device))
                _tone = DrumToneSliders::create(bottom, bottomColumn, true, sliderHeight);
            break;
        case Mode::trainer:
            _trainer = new TempoTrainerSheet(shape.compact, true, trainerEnabled(), bottom);
            bottomColumn->addWidget(_trainer);
            break;
        case Mode::looper:
            // The looper page calls back into rebuild(), so the play and tempo controls follow
            // looperBusy().
            _looper = new LooperControl([this] { rebuild(); }, shape.compact, bottom);
            bottomColumn->addWidget(_looper);
            break;
    }
    // Both cards at their minimal height: in a tall window the sliders inside spread
    // apart (gaps of 118 and 90 at 820 x 1400) when the card took a share of the room.
    for (QFrame* c : {top, bottom}) c->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column->addWidget(bottom);
    column->addSpacing(cardMarginPortrait);
    // Takes all the height the two cards leave, which keeps them at the top.
    column->addStretch();
}

// Two cards of equal width. The left one always has the tempo slider and buttons, whichever mode
// is shown; the right one holds the trainer or the looper. Tone moves from inline sliders to a
// sheet behind a button.
void DrumEditor::buildLandscape(QBoxLayout* row, const Shape& shape) {
    QFrame* left = card(_content);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(6, 6, 6, 6);
    leftColumn->setSpacing(6);
    _style = new DrumStyleScrollPicker(left);
    leftColumn->addWidget(_style);
    addCommonControls(left, leftColumn, shape);
    _tempo = createTempoSlider(left, shape);
    leftColumn->addWidget(_tempo);
    _tap = new TapButtons([this](double d) { modifyTempo(d); },
                          [this](double bpm) { setTempo(bpm); }, shape.compact, left);
    // The buttons' vertical margin of 8, with the column's own spacing.
    leftColumn->addSpacing(tapMargin - leftColumn->spacing());
    leftColumn->addWidget(_tap);
    leftColumn->addSpacing(tapMargin - leftColumn->spacing());
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    // With the tone button there are three equal gaps around two buttons; without it, two gaps
    // that leave the play button in the centre.
    if (isToneModel(shape.device)) {
        _eq = new CircularButton(MaterialIcons::icon(kEqualizer), AppColors::blue, left);
        _eq->setAccessibleName(QStringLiteral("Drum tone"));
        _eq->setToolTip(QStringLiteral("Drum tone"));
        connect(_eq, &QAbstractButton::clicked, this,
                [this] { ModalBottomSheet::show(this, new DrumEQBottomSheet()); });
        buttons->addWidget(_eq);
        buttons->addStretch();
    }
    auto* play =
        new CircularButton(MaterialIcons::icon(MaterialIcons::playArrow), AppColors::green, left);
    connect(play, &QAbstractButton::clicked, this, &DrumEditor::togglePlay);
    _play = play;
    buttons->addWidget(play);
    buttons->addStretch();
    // The button row alone takes the height left, its buttons in its middle: with nothing
    // to grow, the layout spread every row of the card over the whole height instead.
    auto* rest = new QVBoxLayout();
    rest->addStretch(1);
    rest->addLayout(buttons);
    rest->addStretch(1);
    leftColumn->addLayout(rest, 1);
    row->addWidget(left, 1);

    QFrame* right = card(_content);
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(6, 6, 6, 6);
    rightColumn->setSpacing(6);
    if (isLooperModel(shape.device)) {
        _modeControl = createModeControl(shape, right);
        rightColumn->addWidget(_modeControl, 0, Qt::AlignHCenter);
    } else {
        _trainerTitle = new QLabel(QStringLiteral("Trainer"), right);
        _trainerTitle->setFont(sized(_trainerTitle->font(), 20));
        _trainerTitle->setAlignment(Qt::AlignCenter);
        // The same 48 or 56 that createModeControl() allows the landscape mode control, which this
        // heading stands in for.
        _trainerTitle->setFixedHeight(shape.compact ? 48 : 56);
        rightColumn->addWidget(_trainerTitle);
    }
    // A model without a looper always gets the trainer. On a looper model the shown mode in
    // landscape is trainer or looper, so the other branch can only mean looper.
    if (!isLooperModel(shape.device) || shape.shown == Mode::trainer) {
        _trainer = new TempoTrainerSheet(shape.compact, false, trainerEnabled(), right);
        rightColumn->addWidget(_trainer);
    } else {
        _looper = new LooperControl([this] { rebuild(); }, shape.compact, right);
        rightColumn->addWidget(_looper);
    }
    rightColumn->addStretch();
    row->addWidget(right, 1);
}

ModeControlRegular* DrumEditor::createModeControl(const Shape& shape, QWidget* parent) {
    auto* control = new ModeControlRegular(parent);
    control->setTextFont(sized(font(), 18));
    const bool looper = isLooperModel(shape.device);
    if (shape.portrait) {
        QStringList options{QStringLiteral("Regular"), QStringLiteral("Trainer")};
        if (looper) options << QStringLiteral("Looper");
        control->setOptions(options);
        control->setMaximumHeight(40);
        // In portrait the option's place is the Mode value: Regular 0, Trainer 1, Looper 2. The
        // order of the options and of the enum have to stay the same.
        control->setSelected(int(shape.shown));
        control->setOnSelected([this](int i) { setMode(Mode(i)); });
    } else {
        control->setOptions({QStringLiteral("Trainer"), QStringLiteral("Looper")});
        control->setMaximumHeight(shape.compact ? 48 : 56);
        // Landscape has no Regular option, so places are one lower than Mode: Looper is 2 in the
        // enum and 1 here, and the handler adds the 1 back. shownMode() never gives regular in
        // landscape, so the result is not negative.
        control->setSelected(int(shape.shown) - 1);
        control->setOnSelected([this](int i) { setMode(Mode(i + 1)); });
    }
    return control;
}

bool DrumEditor::linked() const {
    return _link->linked();
}

// Runs after every rebuild(), on new and old widgets alike, so each line has to be harmless when
// repeated. The link decides first whether a part is enabled at all; the trainer and looper rules
// then narrow it further.
void DrumEditor::refresh() {
    NuxDevice& d = model();
    const bool linked = this->linked();
    const bool tempoOn = tempoControlsEnabled();
    // Everything here sets the amplifier's drums, the mode choice too: a Trainer chosen
    // while the amplifier was away started the trainer with nothing to play it. The
    // landscape heading greys with its panel.
    for (QWidget* w : std::initializer_list<QWidget*>{_style, _level, _tempo, _tap, _trainer,
                                                      _looper, _eq, _modeControl, _trainerTitle})
        if (w) w->setEnabled(linked);
    for (ThickSlider* s : _tone) s->setEnabled(linked);
    if (_style) {
        // The picker gets a fresh copy of everything it shows and of its callbacks; it does not
        // read the model itself.
        _style->setup(d.selectedDrumStyle(), &d, _drumStyles, _shape.compact);
        _style->setOnChangedFinal([this](int style, NuxDevice* device) {
            // A style sheet left open as the link went: its choice reaches nothing.
            if (device && this->linked()) applyStyle(*device, style);
        });
        _style->setOnSheetClosed([this] { rebuild(); });
    }
    if (_level) _level->setValue(d.drumsVolume());
    if (_tempo) {
        _tempo->setSliderEnabled(tempoOn);
        _tempo->setValue(d.drumsTempo());
    }
    if (_tap) _tap->setButtonsEnabled(tempoOn);
    if (_trainer) _trainer->setSheetEnabled(trainerEnabled());
    if (!_tone.isEmpty()) DrumToneSliders::refresh(_tone);
    if (_play) {
        // Shows the action a click would take: while drums play, an orange stop, otherwise a green
        // play. Portrait colours the icon itself, landscape keeps it white and colours the circle
        // behind it.
        const bool on = d.drumsEnabled();
        const QIcon icon = MaterialIcons::icon(
            on ? MaterialIcons::stop : MaterialIcons::playArrow,
            _shape.portrait ? (on ? DrumColors::orange : AppColors::green) : AppColors::white);
        _play->setIcon(icon);
        _play->setAccessibleName(on ? QStringLiteral("Stop drums") : QStringLiteral("Start drums"));
        _play->setToolTip(_play->accessibleName());
        // The button's type tells the layouts apart: buildLandscape() makes a CircularButton,
        // buildPortrait() a plain QToolButton. While the trainer runs, the landscape button is
        // off, but the portrait one stays usable and togglePlay() then stops the trainer as well.
        if (auto* circle = qobject_cast<CircularButton*>(_play)) {
            circle->setFillColor(on ? DrumColors::orange : AppColors::green);
            circle->setEnabled(linked && !TempoTrainer::instance().enable() && !looperBusy());
        } else {
            _play->setEnabled(linked && !looperBusy());
        }
    }
}

void DrumEditor::togglePlay() {
    // refresh() disables the button without a link; this also stops a click that comes before the
    // next refresh().
    if (!linked()) return;
    NuxDevice& d = model();
    d.setDrumsEnabled(!d.drumsEnabled());
    // Stopping the trainer switches the drums off too; only a running one needs it.
    if (!d.drumsEnabled() && TempoTrainer::instance().enable())
        TempoTrainer::instance().setEnable(false);
    // No rebuild() here, unlike in the tempo methods below: the change is announced through
    // NuxDeviceControl.
    NuxDeviceControl::instance().forceNotifyListeners();
}

void DrumEditor::modifyTempo(double delta) {
    // Starts from the model's tempo, not the slider's, so quick steps add up. The lock on manual
    // tempo is not tested here; it lies in refresh() disabling the buttons.
    model().setDrumsTempo(model().drumsTempo() + delta, true);
    rebuild();
}

void DrumEditor::setTempo(double bpm) {
    model().setDrumsTempo(bpm, true);
    rebuild();
}

// At the maximum tempo the +1 would be clamped away and the -1 would then lower the
// tempo by one, so there the tempo is sent as -1 and +1 instead.
void DrumEditor::applyStyle(NuxDevice& device, int style) {
    device.setDrumsStyle(style);
    // Read after the style is set, and the tempo to end on. At 120 the model is sent 121 and then
    // 120. With a maximum of 240, 239.5 + 1 would exceed it, so 238.5 and then 239.5 are sent; 239
    // still takes the upward way, as 240 is allowed.
    const double tempo = device.drumsTempo();
    if (tempo + 1 > device.drumsMaxTempo()) {
        device.setDrumsTempo(tempo - 1, true);
        device.setDrumsTempo(tempo, true);
    } else {
        device.setDrumsTempo(tempo + 1, true);
        device.setDrumsTempo(device.drumsTempo() - 1, true);
    }
}
