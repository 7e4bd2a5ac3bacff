/*
 * Declares a settings page that ties a route choice, its picture and two level sliders to one
 * amplifier model.
 */
#pragma once

#include <QList>

#include "UI/pages/settings/devices/RoutePicture.h"
#include "UI/pages/settings/devices/SettingsPage.h"

class ModeControl;
class NuxMightyPlug;
class ThickSlider;

// "USB Audio Settings" of the Vorove Dadu/Air: route and the USB input and output levels.
class PlugAirUsbSettings : public SettingsPage {
    Q_OBJECT
public:
    explicit PlugAirUsbSettings(QWidget* parent = nullptr);

    static const QList<RouteModel>& routes();

    ModeControl* routeControl() const { return _routeControl; }
    RoutePicture* picture() const { return _picture; }
    ThickSlider* inputSlider() const { return _input; }
    ThickSlider* outputSlider() const { return _output; }

    void refresh() override;

private:
    // Null when the current device is of another class; the controls below then stay null, and so
    // do the getters' results.
    NuxMightyPlug* _model = nullptr;
    ModeControl* _routeControl = nullptr;
    RoutePicture* _picture = nullptr;
    ThickSlider* _input = nullptr;
    ThickSlider* _output = nullptr;
};
