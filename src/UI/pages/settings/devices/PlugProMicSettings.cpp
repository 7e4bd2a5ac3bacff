/*
 * Builds a page of toggles and sliders for a microphone input, bound to the configuration record
 * of the device that is current at construction. A change is written to the record, sent to the
 * amplifier, and followed by refresh(), which sets the widgets from the record. The handlers hold
 * plain pointers to the record and the communication object, so both must outlive the page. While
 * the noise gate is off, changes to its two sliders are dropped.
 */
#include "UI/pages/settings/devices/PlugProMicSettings.h"

#include <QVBoxLayout>

#include "UI/pages/settings/SettingsTile.h"
#include "UI/pages/settings/devices/DeviceSettingsSupport.h"
#include "UI/widgets/common/ThickSlider.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxMightyPlugPro.h"
#include "bluetooth/devices/communication/PlugProCommunication.h"

// Maps 0 to 100 onto -12 to +12 dB around 50: 75 gives 25 / 50.0 * 12.0, "6.0 db". Dividing by
// 50.0 rather than 50 keeps the fraction.
QString PlugProMicSettings::micLevelLabel(int level) {
    return QString::number((level - 50) / 50.0 * 12.0, 'f', 1) + QStringLiteral(" db");
}

PlugProMicSettings::PlugProMicSettings(QWidget* parent)
    : SettingsPage(QStringLiteral("Microphone Settings"), parent) {
    _model = device_settings::plugPro(NuxDeviceControl::instance().device());
    if (_model) _communication = dynamic_cast<PlugProCommunication*>(&_model->communication());
    // The model supplies the record and the communication object does the sending, so the page
    // needs both. On this early return _record and the widgets stay null, which is why refresh()
    // tests _record.
    if (!_model || !_communication) {
        showUnavailable(QStringLiteral("This amplifier has no microphone settings."));
        return;
    }
    _record = &_model->proConfig();
    NuxPlugProConfiguration* r = _record;
    PlugProCommunication* c = _communication;

    _mute = new SettingsTile(QStringLiteral("Mute"), SettingsTile::Trailing::toggle, content());
    connect(_mute, &SettingsTile::toggled, this, [this, r, c](bool on) {
        r->micMute = on;
        c->setMicMute(on);
        refresh();
    });
    column()->addWidget(_mute);

    // Every movement is sent: the level has no thinning.
    _level = addPlainSlider(QStringLiteral("Mic Level"));
    // The text is read from the record, not from the slider's argument, so a handler has to store
    // its value before the label can show it.
    _level->setLabelFormatter([r](double) { return micLevelLabel(r->micVolume); });
    auto setLevel = [this, r, c](double value) {
        r->micVolume = qRound(value);
        c->setMicLevel(r->micVolume);
        refresh();
    };
    connect(_level, &ThickSlider::changed, this, [setLevel](double v, bool) { setLevel(v); });

    _gate =
        new SettingsTile(QStringLiteral("Noise Gate"), SettingsTile::Trailing::toggle, content());
    connect(_gate, &SettingsTile::toggled, this, [this, r, c](bool on) {
        r->micNoiseGate = on;
        c->setMicNoiseGate(on);
        refresh();
    });
    column()->addWidget(_gate);

    _sensitivity = addPlainSlider(QStringLiteral("Gate Sensitivity"));
    _sensitivity->setLabelFormatter([r](double) { return QString::number(r->micNoiseGateSens); });
    connect(_sensitivity, &ThickSlider::changed, this, [this, r, c](double v, bool) {
        // Locked while the gate is off, a typed value included.
        if (r->micNoiseGate) {
            r->micNoiseGateSens = qRound(v);
            c->setMicNoiseGateSens(r->micNoiseGateSens);
        }
        // With the gate off, this puts the slider back to the stored value.
        refresh();
    });
    _decay = addPlainSlider(QStringLiteral("Gate Decay"));
    _decay->setLabelFormatter([r](double) { return QString::number(r->micNoiseGateDecay); });
    connect(_decay, &ThickSlider::changed, this, [this, r, c](double v, bool) {
        if (r->micNoiseGate) {
            r->micNoiseGateDecay = qRound(v);
            c->setMicNoiseGateDecay(r->micNoiseGateDecay);
        }
        refresh();
    });
    column()->addStretch(1);
    refresh();
}

ThickSlider* PlugProMicSettings::addPlainSlider(const QString& label) {
    ThickSlider* slider = addLevelSlider(label);
    // The handlers ignore the thinning flag and none listens for the end of a drag, so each
    // movement must be reported as one to send.
    slider->setSkipEmitCount(1);
    return slider;
}

void PlugProMicSettings::refresh() {
    if (!_record) return;
    _mute->setChecked(_record->micMute);
    _level->setValue(_record->micVolume);
    _gate->setChecked(_record->micNoiseGate);
    _sensitivity->setValue(_record->micNoiseGateSens);
    _sensitivity->setSliderEnabled(_record->micNoiseGate);
    _decay->setValue(_record->micNoiseGateDecay);
    _decay->setSliderEnabled(_record->micNoiseGate);
}
