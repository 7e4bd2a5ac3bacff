/*
 * Shows a looper's state and turns button presses into commands. A press of a round button changes
 * no state here: the display follows when a report arrives in onData(), which keeps it and calls
 * rebuild(). The mode and the level are read from the looper itself, not from the report, so their
 * handlers call rebuild() at once. The blink clock calls it too, after flipping _blinkOn, which
 * recordColor() reads.
 */
#include "UI/pages/drums/LooperControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include "UI/pages/drums/DrumColors.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/common/CircularButton.h"
#include "UI/widgets/common/ModeControlRegular.h"
#include "UI/widgets/common/ShownClock.h"
#include "UI/widgets/common/ThickSlider.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/features/Looper.h"
#include "modules/TempoTrainer.h"

namespace {
constexpr char32_t kRecord = 0xE061;      // filled circle
constexpr char32_t kRecordRing = 0xE837;  // circle inside a ring
constexpr char32_t kPlay = 0xE037;
constexpr char32_t kPause = 0xE034;
constexpr char32_t kStop = 0xE047;
constexpr char32_t kClear = 0xE14C;
constexpr char32_t kUndo = 0xE166;
constexpr char32_t kRedo = 0xE15A;

bool connected() {
    return NuxDeviceControl::instance().isConnected();
}
constexpr int buttonIconSize = 28;
constexpr int maxButtonInset = 20;
constexpr int buttonRowMargin = 12;
}  // namespace

// Shares out what the four icons leave over among their eight sides: a row of 200 gives (200 -
// 112) / 8 = 11, and 4 * (28 + 22) is 200 again. From 272 up the result stays at 20, and a row too
// narrow for the icons gives 0, not a negative inset.
int LooperControl::buttonInset(int rowWidth) {
    return std::clamp((rowWidth - 4 * buttonIconSize) / 8, 0, maxButtonInset);
}

void LooperControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int inset = buttonInset(width() - 2 * buttonRowMargin);
    for (CircularButton* b : {_record, _stop, _clear, _undo}) b->setInset(inset);
}

// The looper is looked up once, so the panel belongs to the model current at this moment. The
// widgets are made before the reports are connected, because onData() ends in rebuild(), which
// uses them.
LooperControl::LooperControl(std::function<void()> onStateChanged, bool compact, QWidget* parent)
    : QWidget(parent),
      _onStateChanged(std::move(onStateChanged)),
      _looper(dynamic_cast<Looper*>(&NuxDeviceControl::instance().device())) {
    setObjectName(QStringLiteral("LooperControl"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addSpacing(8);
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(buttonRowMargin, 0, buttonRowMargin, 0);
    auto make = [&](char32_t icon, const QColor& fill, const QString& name) {
        auto* b = new CircularButton(MaterialIcons::icon(icon), fill, this, buttonIconSize,
                                     maxButtonInset);
        b->setAccessibleName(name);
        b->setToolTip(name);
        buttons->addWidget(b, 0, Qt::AlignCenter);
        return b;
    };
    _record = make(kRecord, AppColors::red, QStringLiteral("Record"));
    _stop = make(kStop, DrumColors::amber, QStringLiteral("Stop"));
    _clear = make(kClear, DrumColors::amber, QStringLiteral("Clear"));
    _undo = make(kUndo, AppColors::blue, QStringLiteral("Undo"));
    column->addLayout(buttons);

    column->addSpacing(8);
    auto* modeRow = new QHBoxLayout();
    modeRow->setContentsMargins(12, 0, 12, 0);
    auto* title = new QLabel(QStringLiteral("Recording"), this);
    QFont f = title->font();
    f.setPixelSize(18);
    title->setFont(f);
    modeRow->addWidget(title, 1);
    _mode = new ModeControlRegular(this);
    _mode->setOptions({QStringLiteral("Normal"), QStringLiteral("Auto")});
    _mode->setTextFont(f);
    _mode->setMaximumHeight(40);
    modeRow->addWidget(_mode);
    column->addLayout(modeRow);

    column->addSpacing(8);
    _level = new ThickSlider(this);
    _level->setLabel(QStringLiteral("Looper Level"));
    _level->setRange(0, 100);
    _level->setActiveColor(AppColors::blue);
    _level->setSkipEmitCount(3);
    _level->setHandleVerticalDrag(true);
    _level->setLabelFormatter([](double v) { return QString::number(int(v)); });
    if (compact) _level->setMaximumSliderHeight(40);
    column->addWidget(_level);

    connect(_record, &QAbstractButton::clicked, this, [this] {
        // The trainer would change the tempo under the loop being recorded.
        if (TempoTrainer::instance().enable()) TempoTrainer::instance().setEnable(false);
        if (_looper) _looper->looperRecordPlay();
    });
    connect(_stop, &QAbstractButton::clicked, this, [this] {
        if (_looper) _looper->looperStop();
    });
    connect(_clear, &QAbstractButton::clicked, this, [this] {
        if (_looper) _looper->looperClear();
    });
    connect(_undo, &QAbstractButton::clicked, this, [this] {
        if (_looper) _looper->looperUndoRedo();
    });
    // The slider reports the end of a drag as one more unskipped change, which sends
    // the final level once more.
    connect(_level, &ThickSlider::changed, this, [this](double value, bool) {
        // The fraction is dropped, as in the label: 42.9 is sent as 42.
        if (_looper) _looper->looperLevel(int(value));
        rebuild();
    });

    if (_looper) {
        // Connected before the request, so that an answer that comes at once is not missed.
        connect(&_looper->getLooperDataStream(), &LooperDataStream::looperData, this,
                &LooperControl::onData);
        _looper->requestLooperSettings();
    }
    // Each tick flips the phase, so a full blink takes two ticks, 800 ms. Until this point
    // _blinkClock is null, which blinking() and rebuild() allow for.
    _blinkClock = new ShownClock(this, blinkMs, [this] {
        _blinkOn = !_blinkOn;
        rebuild();
    });
    rebuild();
}

LooperControl::~LooperControl() = default;

bool LooperControl::blinking() const {
    return _blinkClock && _blinkClock->isRunning();
}

// Keeps the pointer, not a copy: the report must stay alive until the next one replaces it. A null
// report is ignored, so the getters can use _data without a check. The callback runs once _data is
// set, so it can already ask the panel for the new state, but before the widgets are updated.
void LooperControl::onData(LooperData* data) {
    if (!data) return;
    _data = data;
    if (_onStateChanged) _onStateChanged();
    rebuild();
}

// The off phase is tested first and wins over the state's colour: state 2 alternates between green
// and grey, while states 4 and 9 stay green.
QColor LooperControl::recordColor() const {
    const int s = _data->loopState;
    if (!_blinkOn && (s == 1 || s == 2 || s == 3)) return AppColors::grey700;
    if (s == 2 || s == 4 || s == 9) return AppColors::green;
    if (s == 3) return DrumColors::amber;
    return AppColors::red;
}

char32_t LooperControl::recordIcon() const {
    switch (_data->loopState) {
        case 2:
        case 4:
            return kPlay;
        case 3:
            return kRecordRing;
        case 9:
            return kPause;
        default:
            return kRecord;
    }
}

bool LooperControl::stopEnabled() const {
    return _data->loopState == 2 || _data->loopState == 3;
}

// Wider than stopEnabled(): states 1 and 4 can be cleared but not stopped, and 0 and 9 allow
// neither.
bool LooperControl::clearEnabled() const {
    return _data->loopState >= 1 && _data->loopState <= 4;
}

QColor LooperControl::undoColor() const {
    return _data->loopUndoState == 2 ? DrumColors::purple : AppColors::blue;
}

char32_t LooperControl::undoIcon() const {
    return _data->loopUndoState == 2 ? kRedo : kUndo;
}

// Undo state 0 disables the button; 2 offers redo, and any other value above 0 offers undo.
bool LooperControl::undoEnabled() const {
    return _data->loopUndoState > 0;
}

// Sets the widgets afresh from the current state, so it can be called as often as needed. Record,
// mode and level depend on the connection; stop, clear and undo depend only on the last report.
void LooperControl::rebuild() {
    const bool live = connected();
    // A steady state shows the button in its own colour, not caught in the off phase.
    const int state = _data->loopState;
    // These must be the same states as in recordColor(), or the clock would run with nothing to
    // blink, or a blinking state would stand still.
    const bool blinks = state == 1 || state == 2 || state == 3;
    if (!blinks) _blinkOn = true;
    if (_blinkClock) _blinkClock->setWanted(blinks);
    _record->setIcon(MaterialIcons::icon(recordIcon()));
    _record->setFillColor(recordColor());
    _record->setEnabled(live);
    _stop->setEnabled(stopEnabled());
    _clear->setEnabled(clearEnabled());
    _undo->setIcon(MaterialIcons::icon(undoIcon()));
    _undo->setFillColor(undoColor());
    _undo->setEnabled(undoEnabled());
    _undo->setAccessibleName(_data->loopUndoState == 2 ? QStringLiteral("Redo")
                                                       : QStringLiteral("Undo"));
    _mode->setSelected(_looper ? _looper->loopRecordMode() : 0);
    // Without a connection the handler is taken away, so a choice of mode is not sent to the
    // looper.
    if (live) {
        _mode->setOnSelected([this](int index) {
            if (_looper) _looper->looperNrAr(index == 1);
            rebuild();
        });
    } else {
        _mode->setOnSelected(nullptr);
    }
    _level->setSliderEnabled(live);
    if (_looper) _level->setValue(_looper->loopLevel());
}
