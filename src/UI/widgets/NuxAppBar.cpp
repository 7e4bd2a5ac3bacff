#include "UI/widgets/NuxAppBar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/utils/ViewStateBucket.h"
#include "UI/widgets/AppBarTitle.h"
#include "UI/widgets/BatteryIndicator.h"
#include "UI/widgets/BluetoothStatusIcon.h"
#include "UI/widgets/TunerButton.h"
#include "UI/widgets/common/PageNavigator.h"
#include "bluetooth/BLEMidiHandler.h"
#include "bluetooth/devices/NuxDevice.h"
#include "midi/controllers/MidiControllerManager.h"

namespace {
const QString batteryKey = QStringLiteral("batteryValue");
}

NuxAppBar::NuxAppBar(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(barHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    _battery = ViewStateBucket::global().readInt(batteryKey);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    if (_options.expandButton) {
        _expand = new QToolButton(this);
        _expand->setFixedSize(barHeight, barHeight);
        _expand->setIconSize(QSize(32, 32));
        _expand->setAutoRaise(true);
        // A Tab stop: the side drawer's labels and its volume are behind it.
        _expand->setFocusPolicy(Qt::TabFocus);
        _expand->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; }"
                                              "QToolButton:hover { background: %2; }")
                                   .arg(AppColors::primary.name(), AppColors::grey700.name()));
        connect(_expand, &QToolButton::clicked, this, [this] {
            if (_options.onExpand) _options.onExpand(!_options.expanded);
        });
        row->addWidget(_expand, 0, Qt::AlignLeft);
        updateExpandArrow();
    }

    _content = new QWidget(this);
    auto* bar = new QHBoxLayout(_content);
    // With the expand button the title starts right after it; alone the bar keeps the
    // usual margin and centres its title.
    bar->setContentsMargins(_options.expandButton ? 4 : 16, 0, 15, 0);
    bar->setSpacing(0);
    _title = new AppBarTitle(_content);
    _title->setAlignment(_options.expandButton ? (Qt::AlignLeft | Qt::AlignVCenter)
                                               : Qt::AlignCenter);
    if (!_options.expandButton) {
        // Keeps the title centred on the bar whatever the actions on the right take.
        bar->addSpacing(96);
    }
    bar->addWidget(_title, 1);
    _batteryIndicator = new BatteryIndicator(_content);
    bar->addWidget(_batteryIndicator);
    bar->addSpacing(8);
    if (!_options.expandButton) {
        _tuner = new TunerButton(_content);
        bar->addWidget(_tuner);
    }
    _bluetooth = new BluetoothStatusIcon(_content);
    bar->addWidget(_bluetooth);
    row->addWidget(_content, 1);
    _content->setVisible(_options.expanded);

    auto& control = NuxDeviceControl::instance();
    connect(&control, &NuxDeviceControl::batteryPercentage, this, [this](int percent) {
        _lastBatteryEvent = percent;
        rebuildBattery();
    });
    connect(&control, &NuxDeviceControl::connectStatus, this, [this](DeviceConnectionState state) {
        _lastConnectState = state;
        rebuildTuner();
    });
    connect(&control, &NuxDeviceControl::changed, this, &NuxAppBar::rebuild);
    connect(&BLEMidiHandler::instance(), &BLEMidiHandler::statusChanged, this,
            &NuxAppBar::rebuildBluetooth);
    connect(&MidiControllerManager::controllerStream(), &HotkeyStream::hotkey, this,
            &NuxAppBar::onMidiControllerMessage);
    rebuild();
}

bool NuxAppBar::isTopmost() const {
    if (!isVisible() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    // A page open in the tab shown (Advanced Settings, a device page) is over the main
    // screen as much as one over the whole window, though the bar still shows beside it.
    QWidget* top = window();
    if (!PageNavigator::shownIn(top).isEmpty()) return false;
    // Anything else laid over the window (the effect list) covers the bar.
    QWidget* hit = top->childAt(mapTo(top, rect().center()));
    return hit == this || isAncestorOf(hit);
}

void NuxAppBar::onMidiControllerMessage(HotkeyControl control) {
    if (!isTopmost() || control != HotkeyControl::ToggleTuner) return;
    if (!TunerButton::tunerOffered()) return;
    TunerButton::openTuner(this);
}

QSize NuxAppBar::sizeHint() const {
    return {360, barHeight};
}

void NuxAppBar::setExpanded(bool expanded) {
    if (expanded == _options.expanded) return;
    _options.expanded = expanded;
    _content->setVisible(expanded);
    updateExpandArrow();
    if (expanded) rebuild();
}

void NuxAppBar::updateExpandArrow() {
    if (!_expand) return;
    const char32_t glyph =
        _options.expanded ? MaterialIcons::chevronLeft : MaterialIcons::chevronRight;
    _expand->setIcon(MaterialIcons::icon(glyph, AppColors::white));
    _expand->setToolTip(_options.expanded ? QStringLiteral("Collapse") : QStringLiteral("Expand"));
    _expand->setAccessibleName(_expand->toolTip());
}

// The parts are refreshed in the order they sit in the bar; the Bluetooth icon comes
// last and, when connected, forgets the remembered battery value, so from then on the
// battery shows only what this bar itself has received.
void NuxAppBar::rebuild() {
    rebuildBattery();
    rebuildTuner();
    rebuildBluetooth();
}

void NuxAppBar::rebuildBattery() {
    if (_lastBatteryEvent && *_lastBatteryEvent != 0) _battery = _lastBatteryEvent;
    auto& control = NuxDeviceControl::instance();
    const bool connected = BLEMidiHandler::instance().connectedDevice().has_value();
    if (!connected || !_battery || *_battery == 0 || !control.device().batterySupported()) {
        _batteryIndicator->setPercentage(std::nullopt);
        return;
    }
    ViewStateBucket::global().write(batteryKey, *_battery);
    _batteryIndicator->setPercentage(*_battery);
}

void NuxAppBar::rebuildTuner() {
    if (!_tuner) return;
    const bool shown =
        _lastConnectState != DeviceConnectionState::disconnected && TunerButton::tunerOffered();
    _tuner->setVisible(shown);
}

// The icon shows the amplifier's link. A foot controller being connected, or a scan for
// one, sets the shared setup status too, and leaves it there while the amplifier stays
// connected and working.
void NuxAppBar::rebuildBluetooth() {
    const MidiSetupStatus status = BLEMidiHandler::instance().currentStatus();
    const auto& control = NuxDeviceControl::instance();
    const bool ampLinked = control.isConnected() && control.isConnectionComplete();
    const bool linkGone = status == MidiSetupStatus::bluetoothOff ||
                          status == MidiSetupStatus::deviceDisconnected ||
                          status == MidiSetupStatus::unknown;
    _bluetooth->showStatus(ampLinked && !linkGone ? MidiSetupStatus::deviceConnected : status);
    if (status == MidiSetupStatus::deviceConnected) _battery.reset();
}

void NuxAppBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppColors::primary);
    // The elevation shows as a soft line along the lower edge.
    const double e = elevation();
    if (e > 0) {
        const int h = std::max(1, int(e / 2));
        for (int i = 0; i < h; ++i)
            p.fillRect(QRect(0, height() - 1 - i, width(), 1), QColor(0, 0, 0, 70 - i * 20));
    }
}
