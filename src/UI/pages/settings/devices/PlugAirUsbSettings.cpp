/*
 * Fills the USB audio page of a NuxMightyPlug: a route choice with its picture and two level
 * sliders. The constructor takes the current device and stops with a message when it is of another
 * class. A control writes to the model or its record and then calls refresh(), which copies the
 * record back into the controls, so the page shows what was stored.
 */
#include "UI/pages/settings/devices/PlugAirUsbSettings.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "UI/theme/AppColors.h"
#include "UI/widgets/common/ModeControl.h"
#include "UI/widgets/common/ThickSlider.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxMightyPlug.h"

const QList<RouteModel>& PlugAirUsbSettings::routes() {
    // The codes differ from those of the Rodu Vod page.
    static const QList<RouteModel> table{
        {QStringLiteral("Normal"), 1, QStringLiteral("assets/images/route_normal_mp2.png")},
        {QStringLiteral("Reamp"), 0, QStringLiteral("assets/images/route_reamp.png")},
        {QStringLiteral("Dry Out"), 2, QStringLiteral("assets/images/route_dryout.png")},
    };
    return table;
}

PlugAirUsbSettings::PlugAirUsbSettings(QWidget* parent)
    : SettingsPage(QStringLiteral("USB Audio Settings"), parent) {
    _model = dynamic_cast<NuxMightyPlug*>(&NuxDeviceControl::instance().device());
    if (!_model) {
        showUnavailable(QStringLiteral("This amplifier keeps no USB audio settings."));
        return;
    }
    NuxMightyPlug* m = _model;
    addHeading(QStringLiteral("Route Mode"));
    _routeControl = makeRouteControl(routes());
    connect(_routeControl, &ModeControl::changed, this, [this, m](double code) {
        m->setUsbMode(qRound(code));
        refresh();
    });
    column()->addWidget(_routeControl);
    column()->addSpacing(8 + 16);
    _picture = new RoutePicture(content());
    column()->addWidget(_picture);
    column()->addSpacing(16);

    auto percent = [](double v) { return QString::number(qRound(v)) + QStringLiteral("%"); };
    auto bind = [this, m](ThickSlider* slider, int NuxMightyPlugConfiguration::*field,
                          void (NuxMightyPlug::*send)(int)) {
        // A change marked skip goes into the record only; other changes go through the setter.
        // dragEnded below sends the final value, so it goes out even when the last change was
        // skipped.
        connect(slider, &ThickSlider::changed, this, [this, m, field, send](double v, bool skip) {
            if (skip)
                m->plugConfig().*field = qRound(v);
            else
                (m->*send)(qRound(v));
            refresh();
        });
        connect(slider, &ThickSlider::dragEnded, this, [this, m, send](double v) {
            (m->*send)(qRound(v));
            refresh();
        });
    };
    _input = addLevelSlider(QStringLiteral("Input Level"));
    _input->setLabelFormatter(percent);
    bind(_input, &NuxMightyPlugConfiguration::usbInputVolume, &NuxMightyPlug::setUsbInputVol);
    _output = addLevelSlider(QStringLiteral("Output Level"));
    _output->setLabelFormatter(percent);
    bind(_output, &NuxMightyPlugConfiguration::usbOutputVolume, &NuxMightyPlug::setUsbOutputVol);
    column()->addStretch(1);
    // Last, since refresh() uses the controls made above without testing them.
    refresh();
}

void PlugAirUsbSettings::refresh() {
    if (!_model) return;
    const NuxMightyPlugConfiguration& c = _model->plugConfig();
    _routeControl->setValue(c.usbMode);
    // A code without an entry in the table finds no route: the picture is emptied and hidden,
    // while the levels are still shown.
    const RouteModel* route = findRoute(routes(), c.usbMode);
    _picture->setAsset(route ? route->asset : QString());
    _picture->setVisible(route != nullptr);
    _input->setValue(c.usbInputVolume);
    _output->setValue(c.usbOutputVolume);
}
