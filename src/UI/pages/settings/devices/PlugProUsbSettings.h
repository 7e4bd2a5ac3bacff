#pragma once

#include <QList>
#include <functional>

#include "UI/pages/settings/devices/DeviceSettingsSupport.h"
#include "UI/pages/settings/devices/RoutePicture.h"
#include "UI/pages/settings/devices/SettingsPage.h"

class ModeControl;
class SettingsTile;
class ThickSlider;

// "USB Audio Settings" of the models with the Rodu Vod USB interface: route, loopback,
// dry/wet and the recording and playback levels. It binds to the model current when it
// opens and shows what that model's record keeps.
class QLabel;

class PlugProUsbSettings : public SettingsPage {
    Q_OBJECT
public:
    explicit PlugProUsbSettings(QWidget* parent = nullptr);

    static const QList<RouteModel>& routes();
    // The route of a USB mode byte: the first row whose code equals its low three bits.
    static const RouteModel* routeOf(int mode);
    // The level label: 50 reads "0.00 db", 0 "-12.00 db".
    static QString levelLabel(double value);

    ModeControl* routeControl() const { return _routeControl; }
    SettingsTile* loopbackRow() const { return _loopback; }
    RoutePicture* picture() const { return _picture; }
    // Shown while the values were never read from the amplifier.
    QLabel* unknownNote() const { return _unknownNote; }
    static QString unknownText();
    ThickSlider* dryWetSlider() const { return _dryWet; }
    ThickSlider* recordingSlider() const { return _recording; }
    ThickSlider* playbackSlider() const { return _playback; }

    void refresh() override;

private:
    void chooseRoute(int code);
    void setLoopback(bool on);
    // A level slider: thinned movements only store, the others and the drag end send.
    void bindLevel(ThickSlider* slider, std::function<int&()> field, std::function<void(int)> send);

    device_settings::ProUsb _usb;
    ModeControl* _routeControl = nullptr;
    SettingsTile* _loopback = nullptr;
    RoutePicture* _picture = nullptr;
    QLabel* _unknownNote = nullptr;
    ThickSlider* _dryWet = nullptr;
    ThickSlider* _recording = nullptr;
    ThickSlider* _playback = nullptr;
};
