/*
 * Edits the settings of the one tempo trainer, and starts and stops it. The settings live in the
 * trainer, not in the sheet: the handlers write there and call rebuild(), which reads them back
 * into the widgets. Changes from outside come through the device control's signal to updateBpm()
 * and end in rebuild() too. A start goes in two steps, drums off and, after a pause, trainer on;
 * _restart holds the pause. The ring has a clock of its own, so that its redraws do not go through
 * rebuild().
 */
#include "UI/pages/drums/TempoTrainerSheet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

#include "UI/pages/drums/DrumColors.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/common/CircularButton.h"
#include "UI/widgets/common/ModeControlRegular.h"
#include "UI/widgets/common/ShownClock.h"
#include "UI/widgets/common/ThickRangeSlider.h"
#include "UI/widgets/common/ThickSlider.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "modules/TempoTrainer.h"

namespace {
NuxDevice& model() {
    return NuxDeviceControl::instance().device();
}
TempoTrainer& trainer() {
    return TempoTrainer::instance();
}
}  // namespace

// The green ring around the start button, emptying towards the next step.
class TrainerCountdownRing : public QWidget {
public:
    TrainerCountdownRing(int size, QWidget* parent) : QWidget(parent) { setFixedSize(size, size); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double fraction = std::clamp(trainer().getTimerCountdown(), 0.0, 1.0);
        if (fraction <= 0) return;
        QPen pen(AppColors::green, 10);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        // Half the pen's width on each side, so that the whole stroke stays inside the widget.
        const QRectF r = QRectF(rect()).adjusted(5, 5, -5, -5);
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock: the arc
        // begins at the top, and the minus sign takes it clockwise. A fraction of 0.25 gives
        // -1440, a quarter turn.
        p.drawArc(r, 90 * 16, int(-360 * 16 * fraction));
    }
};

TempoTrainerSheet::TempoTrainerSheet(bool compact, bool followDrums, bool enabled, QWidget* parent)
    : QWidget(parent), _compact(compact), _followDrums(followDrums), _enabled(enabled) {
    setObjectName(QStringLiteral("TempoTrainerSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    _range = new ThickRangeSlider(this);
    _range->setLabel(QStringLiteral("Tempo Range"));
    _range->setActiveColor(AppColors::blue);
    _range->setLabelFormatter([](const SliderRangeValues& v) {
        return QString::number(std::lround(v.start)) + QStringLiteral(" - ") +
               QString::number(std::lround(v.end));
    });
    column->addWidget(_range);

    auto* modeRow = new QHBoxLayout();
    auto* modeTitle = new QLabel(QStringLiteral("Mode"), this);
    _modeTitle = modeTitle;
    QFont titleFont = modeTitle->font();
    titleFont.setPixelSize(20);
    modeTitle->setFont(titleFont);
    modeRow->addWidget(modeTitle, 1);
    _mode = new ModeControlRegular(this);
    _mode->setOptions({QStringLiteral("Beats"), QStringLiteral("Seconds")});
    QFont modeFont = font();
    modeFont.setPixelSize(18);
    _mode->setTextFont(modeFont);
    _mode->setMaximumHeight(40);
    modeRow->addWidget(_mode);
    column->addLayout(modeRow);

    auto slider = [&](const QString& label, double min, double max) {
        auto* s = new ThickSlider(this);
        s->setLabel(label);
        s->setRange(min, max);
        s->setActiveColor(AppColors::blue);
        s->setSkipEmitCount(3);
        s->setHandleVerticalDrag(true);
        if (compact) s->setMaximumSliderHeight(40);
        column->addWidget(s);
        return s;
    };
    _units = slider(QStringLiteral("Increase every"), TempoTrainer::minChangeUnits,
                    TempoTrainer::maxChangeUnits);
    _units->setLabelFormatter([](double v) {
        return QString::number(std::lround(v)) + (trainer().changeMode == TempoChangeMode::beat
                                                      ? QStringLiteral(" beats")
                                                      : QStringLiteral(" seconds"));
    });
    _step = slider(QStringLiteral("Increase by"), TempoTrainer::minStep, TempoTrainer::maxStep);
    _step->setLabelFormatter(
        [](double v) { return QString::number(std::lround(v)) + QStringLiteral(" bpm"); });
    if (compact) _range->setMaximumHeight(40 + 24);

    const int ringSize = compact ? 60 : 80;
    auto* buttonRow = new QGridLayout();
    auto* holder = new QWidget(this);
    holder->setFixedSize(ringSize, ringSize);
    _ring = new TrainerCountdownRing(ringSize, holder);
    // Made after the ring with the same parent, so it lies on top of it and gets the clicks. No
    // layout places it, so it is centred by hand below.
    _start = new CircularButton(MaterialIcons::icon(MaterialIcons::playArrow), AppColors::green,
                                holder, 28, compact ? 14 : 20);
    _start->setAccessibleName(QStringLiteral("Start trainer"));
    const QSize bs = _start->sizeHint();
    _start->setGeometry((ringSize - bs.width()) / 2, (ringSize - bs.height()) / 2, bs.width(),
                        bs.height());
    _tempo = new QLabel(this);
    QFont tempoFont = font();
    tempoFont.setPixelSize(18);
    _tempo->setFont(tempoFont);
    // Equal stretch on both sides holds the ring in the middle, with the tempo beside it.
    buttonRow->setColumnStretch(0, 1);
    buttonRow->setColumnStretch(2, 1);
    buttonRow->addWidget(holder, 0, 1, Qt::AlignCenter);
    buttonRow->addWidget(_tempo, 0, 2, Qt::AlignLeft | Qt::AlignVCenter);
    column->addLayout(buttonRow);

    // A drag takes effect in the trainer at once, but saveConfig() is called only at its end, not
    // for each change.
    connect(_range, &ThickRangeSlider::changed, this, [this](SliderRangeValues v, bool) {
        trainer().range = v;
        rebuild();
    });
    connect(_range, &ThickRangeSlider::dragEnded, this, [] { trainer().saveConfig(); });
    connect(_units, &ThickSlider::changed, this, [this](double v, bool) {
        // Only whole numbers are kept, and rebuild() puts the slider back on them: a drag to 7.6
        // becomes 8.
        trainer().changeUnits = int(std::lround(v));
        rebuild();
    });
    connect(_units, &ThickSlider::dragEnded, this, [] { trainer().saveConfig(); });
    connect(_step, &ThickSlider::changed, this, [this](double v, bool) {
        trainer().step = int(std::lround(v));
        rebuild();
    });
    connect(_step, &ThickSlider::dragEnded, this, [] { trainer().saveConfig(); });
    connect(_start, &QAbstractButton::clicked, this, &TempoTrainerSheet::onPress);
    connect(&NuxDeviceControl::instance(), &NuxDeviceControl::changed, this,
            &TempoTrainerSheet::updateBpm);

    // Only the ring needs redrawing this often, and only while the trainer counts down
    // and the ring is on screen: a stopped trainer's ring is empty.
    TrainerCountdownRing* ring = _ring;
    _ringClock = new ShownClock(_ring, 16, [ring] { ring->update(); });
    // Comes after the clock is made, so that a sheet opened while the trainer is running starts
    // its ring.
    rebuild();
}

// A start still in its pause is dropped with the sheet and does not switch the trainer on.
TempoTrainerSheet::~TempoTrainerSheet() {
    _restart.cancel();
}

bool TempoTrainerSheet::ringAnimating() const {
    return _ringClock && _ringClock->isRunning();
}

// A start switches the drums off first, so the amplifier starts the pattern afresh at the
// range start a moment later. A stop is a stop at once: waiting, a step due in the pause
// went out after the press, and the drums were switched off a second time.
void TempoTrainerSheet::onPress() {
    if (trainer().enable()) {
        // A start can still be pending if the trainer was enabled from elsewhere during the pause;
        // left alone, it would switch the trainer on again after this stop.
        _restart.cancel();
        trainer().setEnable(false);
        rebuild();
        return;
    }
    // A start already in its pause is on its way.
    if (_restart.isActive()) return;
    model().setDrumsEnabled(false);
    // Becomes null with the sheet, so the callback does not call into a destroyed one.
    QPointer<TempoTrainerSheet> self(this);
    _restart = Scheduler::instance().singleShot(restartDelayMs, [self] {
        // Not when the amplifier went in the pause: there is nothing to start.
        const auto& control = NuxDeviceControl::instance();
        // The trainer may have been started elsewhere in the pause; then it is left as it is.
        if (!trainer().enable() && control.isConnected() && control.isConnectionComplete())
            trainer().setEnable(true);
        if (self) self->rebuild();
    });
}

void TempoTrainerSheet::setSheetEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    rebuild();
}

// The trainer follows the drums first, so that the button and the tempo text show the result.
void TempoTrainerSheet::updateBpm() {
    if (_followDrums) trainer().followDrums();
    rebuild();
}

// Empty while the trainer is off, which blanks the label; otherwise rounded, so 119.6 reads "120
// bpm".
QString TempoTrainerSheet::tempoText() const {
    if (!trainer().enable()) return QString();
    return QString::number(std::lround(model().drumsTempo())) + QStringLiteral(" bpm");
}

void TempoTrainerSheet::rebuild() {
    TempoTrainer& t = trainer();
    _range->setRange(TempoTrainer::minTempo, model().drumsMaxTempo());
    _range->setValues(t.range);
    _range->setSliderEnabled(_enabled);
    // The mode's number is used as an index and must fit the order of the options, beats first;
    // the handler below goes the other way, with 1 for time.
    _mode->setSelected(int(t.changeMode));
    if (_enabled) {
        _mode->setOnSelected([this](int index) {
            trainer().changeMode = index == 1 ? TempoChangeMode::time : TempoChangeMode::beat;
            trainer().saveConfig();
            rebuild();
        });
    } else {
        _mode->setOnSelected(nullptr);
    }
    _units->setValue(t.changeUnits);
    _units->setSliderEnabled(_enabled);
    // The label's unit comes from the mode, which can change while the value stays the same, so a
    // repaint is asked for.
    _units->update();
    _step->setValue(t.step);
    _step->setSliderEnabled(_enabled);
    const bool running = t.enable();
    _start->setIcon(MaterialIcons::icon(running ? MaterialIcons::stop : MaterialIcons::playArrow));
    _start->setFillColor(running ? DrumColors::orange : AppColors::green);
    _start->setAccessibleName(running ? QStringLiteral("Stop trainer")
                                      : QStringLiteral("Start trainer"));
    _start->setEnabled(_enabled && NuxDeviceControl::instance().isConnected());
    _tempo->setText(tempoText());
    QPalette pal = _tempo->palette();
    // Without a group this sets the colour for all groups, so the disabled colour has to be set
    // after it.
    pal.setColor(QPalette::WindowText, _enabled ? AppColors::white : AppColors::grey);
    // The editor greys the whole sheet through its parent while the link is away, without
    // telling the sheet: a label coloured only for the sheet's own state stayed white then.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, AppColors::grey);
    _tempo->setPalette(pal);
    _modeTitle->setPalette(pal);
    if (_ringClock) _ringClock->setWanted(running);
    // A stopped trainer has no clock to redraw the ring, so this clears the last arc.
    _ring->update();
}
