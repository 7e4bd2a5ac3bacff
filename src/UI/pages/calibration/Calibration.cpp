#include "UI/pages/calibration/Calibration.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "UI/theme/AppColors.h"
#include "UI/theme/TextContrast.h"
#include "UI/widgets/common/AmpLinkNotice.h"
#include "UI/widgets/common/PageNavigator.h"
#include "audio/AudioOutputProbe.h"
#include "audio/AudioPlayer.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "platform/SharedPrefs.h"
#include "utilities/DebugPrint.h"

namespace {
// The clip's length over 99,999,999 steps, kept between 1 and 100 ms: 1 ms for any clip
// shorter than a day.
constexpr int positionPeriodMs = 1;

QLabel* centredText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setPixelSize(16);
    label->setFont(f);
    return label;
}
}  // namespace

QString Calibration::noOutputText() {
    return QStringLiteral(
        "No audio output is available: the clicks cannot be heard. Connect an audio output "
        "(the amplifier's Bluetooth audio) and open this page again.");
}

QString Calibration::errorText() const {
    return _error->isHidden() ? QString() : _error->text();
}

const QString& Calibration::assetUri() {
    static const QString uri = QStringLiteral("asset:///assets/audio/calibration.wav");
    return uri;
}

QString Calibration::clickTrackPath() {
    // The player reads files, so the compiled-in click is written out once per run.
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty() && QFile::exists(path)) return path;
    if (!dir.isValid()) return {};
    const QString target = dir.filePath(QStringLiteral("calibration.wav"));
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(":/tonewell/audio/calibration.wav"), target)) return {};
    path = target;
    return path;
}

Calibration::Calibration(QWidget* parent)
    : QWidget(parent), _control(NuxDeviceControl::instance()) {
    setObjectName(QStringLiteral("Calibration"));
    setWindowTitle(QStringLiteral("Latency Calibration"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->addWidget(centredText(
        QStringLiteral("Make sure the NUX device is connected in both Audio and App mode!"), this));
    column->addSpacing(20);
    column->addWidget(centredText(QStringLiteral("Adjust the slider so that the NUX light change "
                                                 "and the audio clicks happen at the same time."),
                                  this));
    column->addSpacing(20);
    auto* row = new QHBoxLayout();
    _slider = new QSlider(Qt::Horizontal, this);
    _slider->setObjectName(QStringLiteral("latency"));
    _slider->setRange(0, maxLatencyMs);
    _slider->setSingleStep(1);
    _slider->setPageStep(10);
    _value = new QLabel(this);
    _value->setMinimumWidth(40);
    _value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(_slider, 1);
    row->addWidget(_value);
    column->addLayout(row);
    _error = centredText(QString(), this);
    QPalette ep = _error->palette();
    ep.setColor(QPalette::WindowText,
                text_contrast::readableOn(AppColors::red, AppColors::pageBackground));
    _error->setPalette(ep);
    _error->hide();
    column->addWidget(_error);
    column->addStretch(1);
    // The clicks go on without it, but the amplifier's light is what they are matched to.
    auto* notice = new AmpLinkNotice(
        QStringLiteral("The amplifier is not connected: its light cannot follow the clicks."),
        AmpLinkNotice::Shown::whileDisconnected, this);
    notice->guard(_slider);
    column->insertWidget(0, notice);

    // The switching point follows every movement; the preference only a finished one
    // (a drag let go, or a key or wheel step, which is finished at once).
    connect(_slider, &QSlider::valueChanged, this,
            [this](int v) { setLatency(v, !_slider->isSliderDown()); });
    connect(_slider, &QSlider::sliderReleased, this,
            [this] { setLatency(_slider->value(), true); });

    PageNavigator::addLeaveGuard(this, [this](NestedWillPopScope::Answer answer) {
        leave();
        answer(true);
    });

    const qint64 stored = SharedPrefs::instance().getInt(QStringLiteral("audioLatency"), 0);
    _latency = int(qBound(qint64(0), stored, qint64(maxLatencyMs)));
    const QSignalBlocker block(_slider);
    _slider->setValue(_latency);
    _value->setText(QString::number(_latency));

    QPointer<Calibration> self(this);
    _start = Scheduler::instance().singleShot(startDelayMs, [self] {
        if (self) self->startClicks();
    });
}

void Calibration::startClicks() {
    if (_left) return;
    // The light changes are matched against the clicks: without an output to hear them
    // on, switching the amplifier's channels would only take it off the user's channel.
    if (!AudioOutputProbe::available()) {
        _error->setText(noOutputText());
        _error->show();
        return;
    }

    _player = AudioPlayer::create();
    QPointer<Calibration> self(this);
    _player->setSource(clickTrackPath(), assetUri(), [self](const Status& status) {
        if (!self || status.ok()) return;
        debugPrint(QStringLiteral("Calibration: the click track did not open: ") + status.error);
        self->_error->setText(QStringLiteral("The click track could not be played: ") +
                              status.error);
        self->_error->show();
        self->stopCycle();
    });
    _player->setLoopOne(true);
    _player->play();
    _positions =
        connect(_player.get(), &AudioPlayer::positionChanged, this, &Calibration::onPosition);
    _player->setPositionPeriod(positionPeriodMs);
}

void Calibration::stopCycle() {
    disconnect(_positions);
    _cycling = false;
    restoreChannel();
}

// The amplifier tells of each switch, and the editor follows it: the channel to go back
// to is the one from before the first switch.
void Calibration::restoreChannel() {
    if (_startChannel < 0) return;
    NuxDevice& device = _control.device();
    if (device.selectedChannel() != _startChannel && _startChannel < device.channelCount())
        device.setSelectedChannel(_startChannel, false, true, false);
    _startChannel = -1;
    // Back on the channel the editor shows, with its preset sent whole.
    _control.resetToChannelDefaults();
}

Calibration::~Calibration() {
    leave();
}

void Calibration::onPosition(qint64 positionUs) {
    if (!_cycling) return;
    const qint64 p = positionUs / 1000;
    if (p < _latency + switchOffsetMs) {
        _switchedThisLoop = false;
        return;
    }
    if (_switchedThisLoop) return;
    if (_startChannel < 0 && _control.isConnected())
        _startChannel = _control.device().selectedChannel();
    _channelIndex = _channelIndex + 1 > 2 ? 0 : _channelIndex + 1;
    _control.changeDeviceChannel(_channelIndex);
    _switchedThisLoop = true;
}

void Calibration::setLatency(int ms, bool store) {
    _latency = qBound(0, ms, maxLatencyMs);
    _value->setText(QString::number(_latency));
    if (store) SharedPrefs::instance().setInt(QStringLiteral("audioLatency"), _latency);
}

void Calibration::leave() {
    if (_left) return;
    _left = true;
    _start.cancel();
    if (_player) {
        _player->stop();
        disconnect(_positions);
        _player->dispose();
    }
    restoreChannel();
}
