/*
 * Ties a ThickSlider to the master volume held by NuxDeviceControl, in both directions. The user's
 * movements go out through onVolumeChanged and onVolumeDragEnd, while the control's signals come
 * back through rebuild, which reads the formatter and value afresh. The two drag handlers share
 * _set, so the end of a gesture knows what was last sent.
 */
#include "UI/widgets/VolumeSlider.h"

#include <QVBoxLayout>
#include <utility>

#include "UI/theme/AppColors.h"
#include "UI/widgets/common/ThickSlider.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/value_formatters/ValueFormatters.h"
#include "platform/PrefKeys.h"
#include "platform/SharedPrefs.h"

VolumeSlider::VolumeSlider(const QString& label, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _slider = new ThickSlider(this);
    _slider->setActiveColor(AppColors::blue);
    _slider->setLabel(label);
    _slider->setSliderEnabled(true);
    _slider->setSkipEmitCount(3);
    // Vertical drags belong to the drawer around the slider.
    _slider->setHandleVerticalDrag(false);
    layout->addWidget(_slider);
    connect(_slider, &ThickSlider::changed, this, &VolumeSlider::onVolumeChanged);
    connect(_slider, &ThickSlider::dragEnded, this, &VolumeSlider::onVolumeDragEnd);

    auto& control = NuxDeviceControl::instance();
    connect(&control, &NuxDeviceControl::masterVolumeChanged, this, &VolumeSlider::rebuild);
    // A switch of model (or channel) changes the range and the value shown.
    connect(&control, &NuxDeviceControl::changed, this, &VolumeSlider::rebuild);
    rebuild();
}

const ValueFormatter& VolumeSlider::volumeFormatter() {
    NuxDevice& device = NuxDeviceControl::instance().device();
    // Both conditions matter: a model that keeps its own volume but has no decibel formatter still
    // falls back to percent.
    if (!device.masterVolumeEmulated() && device.decibelFormatter())
        return *device.decibelFormatter();
    return *ValueFormatters::percentage();
}

void VolumeSlider::rebuild() {
    const ValueFormatter& f = volumeFormatter();
    // Formatters are compared by address, so a mere volume change skips the range and label. The
    // label lambda keeps a reference to f, which therefore has to outlive its use by the slider.
    if (&f != _formatter) {
        _formatter = &f;
        _slider->setRange(f.min(), f.max());
        _slider->setLabelFormatter([&f](double v) { return f.toLabel(v); });
    }
    _slider->setValue(NuxDeviceControl::instance().masterVolume());
}

void VolumeSlider::onVolumeChanged(double value, bool skip) {
    if (skip) return;
    NuxDeviceControl::instance().setMasterVolume(value);
    _set = value;
}

void VolumeSlider::onVolumeDragEnd(double value) {
    auto& control = NuxDeviceControl::instance();
    // The exchange empties _set for the next gesture, and an empty optional differs from every
    // value. If 40 was sent and 41 skipped, ending at 41 sends 41; ending at 40 sends nothing.
    if (std::exchange(_set, std::nullopt) != value) control.setMasterVolume(value);
    if (control.device().masterVolumeEmulated())
        SharedPrefs::instance().setDouble(PrefKeys::volume, control.masterVolume());
}
