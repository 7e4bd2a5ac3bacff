/*
 * Shows and edits the USB audio part of a device's configuration record: a mode byte that combines
 * route and loopback, and three levels. User input goes out through the device's controls object,
 * and refresh() then sets the widgets from the record, so the record decides what is shown. The
 * current route also decides which widgets can be used: loopback and dry/wet are enabled only
 * where the route table allows them. Without a suitable device the page shows a message and its
 * widgets stay null.
 */
#include "UI/pages/settings/devices/PlugProUsbSettings.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "UI/pages/settings/SettingsTile.h"
#include "UI/theme/AppColors.h"
#include "UI/widgets/common/ModeControl.h"
#include "UI/widgets/common/ThickSlider.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/NuxPlugProConfiguration.h"
#include "bluetooth/devices/PlugProControls.h"

namespace {
// The mode byte holds the route in its low three bits and loopback in bit 4: 0x11 is route 1 with
// loopback on.
constexpr int routeMask = 0x07;
constexpr int loopbackBit = 0x10;
}  // namespace

// Only the row with code 1 allows loopback and dry/wet. The table is static because pointers to
// its rows are used after this call returns.
const QList<RouteModel>& PlugProUsbSettings::routes() {
    static const QList<RouteModel> table{
        {QStringLiteral("Normal"), 1, QStringLiteral("assets/images/route_normal.png"), true, true},
        {QStringLiteral("Reamp"), 2, QStringLiteral("assets/images/route_reamp.png"), false, false},
        {QStringLiteral("Dry Out"), 0, QStringLiteral("assets/images/route_dryout.png"), false,
         false},
    };
    return table;
}

// The loopback bit is masked off before the lookup, so 0x11 and 0x01 both find "Normal". Codes 3
// to 7 have no row and give null, which callers must check.
const RouteModel* PlugProUsbSettings::routeOf(int mode) {
    return findRoute(routes(), mode & routeMask);
}

QString PlugProUsbSettings::levelLabel(double value) {
    return QString::number((qRound(value) - 50) / 50.0 * 12.0, 'f', 2) + QStringLiteral(" db");
}

PlugProUsbSettings::PlugProUsbSettings(QWidget* parent)
    : SettingsPage(QStringLiteral("USB Audio Settings"), parent),
      _usb(device_settings::proUsb(NuxDeviceControl::instance().device())) {
    if (!_usb) {
        showUnavailable(QStringLiteral("This amplifier keeps no USB audio settings."));
        return;
    }
    _unknownNote = new QLabel(unknownText(), content());
    _unknownNote->setWordWrap(true);
    QPalette notePalette = _unknownNote->palette();
    notePalette.setColor(QPalette::WindowText, AppColors::grey);
    _unknownNote->setPalette(notePalette);
    column()->addWidget(_unknownNote);
    addHeading(QStringLiteral("Route Mode"));
    _routeControl = makeRouteControl(routes());
    connect(_routeControl, &ModeControl::changed, this,
            [this](double code) { chooseRoute(qRound(code)); });
    column()->addWidget(_routeControl);
    column()->addSpacing(8);

    _loopback =
        new SettingsTile(QStringLiteral("Loopback"), SettingsTile::Trailing::toggle, content());
    _loopback->setTitleSize(20);
    _loopback->setSubtitle(QStringLiteral("Redirect Bluetooth and microphone audio to USB input"));
    connect(_loopback, &SettingsTile::toggled, this, &PlugProUsbSettings::setLoopback);
    column()->addWidget(_loopback);

    column()->addSpacing(16);
    _picture = new RoutePicture(content());
    column()->addWidget(_picture);
    column()->addSpacing(16);

    NuxPlugProConfiguration* record = _usb.record;
    PlugProControls* controls = _usb.controls;
    _dryWet = addLevelSlider(QStringLiteral("Dry/Wet"));
    // Unlike the two level labels below, this one ignores the slider's argument and reads the
    // record.
    _dryWet->setLabelFormatter(
        [record](double) { return QString::number(record->usbDryWet) + QStringLiteral("%"); });
    bindLevel(
        _dryWet, [record]() -> int& { return record->usbDryWet; },
        [controls](int v) { controls->setUsbDryWetVol(v); });
    _recording = addLevelSlider(QStringLiteral("Recording Level"));
    _recording->setLabelFormatter(&PlugProUsbSettings::levelLabel);
    bindLevel(
        _recording, [record]() -> int& { return record->usbRecordingVolume; },
        [controls](int v) { controls->setUsbRecordingVol(v); });
    _playback = addLevelSlider(QStringLiteral("Playback Level"));
    _playback->setLabelFormatter(&PlugProUsbSettings::levelLabel);
    bindLevel(
        _playback, [record]() -> int& { return record->usbPlaybackVolume; },
        [controls](int v) { controls->setUsbPlaybackVol(v); });
    column()->addStretch(1);
    refresh();
}

void PlugProUsbSettings::bindLevel(ThickSlider* slider, std::function<int&()> field,
                                   std::function<void(int)> send) {
    // A greyed slider still takes a typed value; it must not reach the amplifier.
    connect(slider, &ThickSlider::changed, this,
            [this, slider, field, send](double value, bool skip) {
                if (!slider->isSliderEnabled()) {
                    refresh();
                    return;
                }
                // A thinned movement is stored without being sent; if it were not stored, the
                // refresh() below would pull the slider back to the old value in mid-drag. For the
                // other movements refresh() relies on send having updated the record.
                if (skip)
                    field() = qRound(value);
                else
                    send(qRound(value));
                refresh();
            });
    // The last movement of a drag may have been a thinned one, stored but not sent, so the final
    // value is sent here.
    connect(slider, &ThickSlider::dragEnded, this, [this, slider, send](double value) {
        if (slider->isSliderEnabled()) send(qRound(value));
        refresh();
    });
}

// Loopback is carried over only to a route that allows it. From 0x11, choosing code 2 sends 2 and
// drops the bit, so going back to code 1 sends 1 with loopback off. A code without a row sends
// nothing, and refresh() returns the control to the record's route.
void PlugProUsbSettings::chooseRoute(int code) {
    const int mode = _usb.record->usbMode;
    const bool loopback = (mode & loopbackBit) != 0;
    if (const RouteModel* r = findRoute(routes(), code))
        _usb.controls->setUsbMode(r->routeCode +
                                  (r->loopbackAllowed && loopback ? loopbackBit : 0));
    refresh();
}

// The route is masked out first, so adding the bit cannot carry: 0x01 and 0x11 both give 0x11 for
// on and 0x01 for off. Whether the route allows loopback is not tested here; refresh() disables
// the row where it does not.
void PlugProUsbSettings::setLoopback(bool on) {
    const int route = _usb.record->usbMode & routeMask;
    _usb.controls->setUsbMode(on ? route + loopbackBit : route);
    refresh();
}

QString PlugProUsbSettings::unknownText() {
    return QStringLiteral(
        "This amplifier does not report its USB settings: the values below are the ones last "
        "set here, or the defaults, and may not be what the amplifier holds.");
}

void PlugProUsbSettings::refresh() {
    if (!_usb) return;
    const NuxPlugProConfiguration& r = *_usb.record;
    _unknownNote->setVisible(!r.usbSettingsRead);
    // Null when the stored code has no row; the picture is then hidden, and loopback and dry/wet
    // are disabled. The recording and playback sliders do not depend on the route.
    const RouteModel* route = routeOf(r.usbMode);
    _routeControl->setValue(r.usbMode & routeMask);
    const bool loopbackAllowed = route && route->loopbackAllowed;
    _loopback->setChecked((r.usbMode & loopbackBit) != 0);
    _loopback->setEnabled(loopbackAllowed);
    _picture->setAsset(route ? route->asset : QString());
    _picture->setVisible(route != nullptr);
    _dryWet->setSliderEnabled(route && route->dryWetAllowed);
    _dryWet->setValue(r.usbDryWet);
    _recording->setValue(r.usbRecordingVolume);
    _playback->setValue(r.usbPlaybackVolume);
}
