/*
 * Carries out tuner, drum tone and USB audio changes by writing them into the model's record and
 * passing them to its communication object. Tuner changes share one path that sends the complete
 * settings and then tells the listeners, while drum tone and USB changes send just the value
 * concerned.
 */
#include "bluetooth/devices/PlugProControls.h"

#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/communication/PlugProCommunication.h"

// Fetched at each use rather than kept. The cast is unchecked, so the model must have been given a
// PlugProCommunication.
PlugProCommunication& PlugProControls::proCommunication() {
    return static_cast<PlugProCommunication&>(_model.communication());
}

// ---- tuner: the setters store, send the whole settings with the tuner on, announce ------

void PlugProControls::tunerEnable(bool on) {
    // The on/off state is not stored in the record here, and listeners are not told.
    proCommunication().tunerSetSettings(on);
}

void PlugProControls::tunerMute(bool muted) {
    _tuner.muted = muted;
    tunerSettingsChanged();
}

void PlugProControls::tunerSetMode(TunerMode mode) {
    _tuner.tunerMode = mode;
    tunerSettingsChanged();
}

void PlugProControls::tunerSetReferencePitch(int value) {
    _tuner.referencePitch = value;
    tunerSettingsChanged();
}

// Store the new value before calling this: no value is passed along, and listeners receive the
// record as it stands.
void PlugProControls::tunerSettingsChanged() {
    proCommunication().tunerSetSettings();
    notifyTunerListeners();
}

void PlugProControls::tunerRequestSettings() {
    proCommunication().requestTunerSettings();
}

// Listeners get a pointer to the live record, not a copy, so a later change shows through it.
void PlugProControls::notifyTunerListeners() {
    Q_EMIT _tunerStream.tunerData(&_tuner);
}

// ---- drum tone and USB audio ---------------------------------------------------------------

void PlugProControls::setDrumsTone(DrumsToneControl control, double value, bool send) {
    switch (control) {
        case DrumsToneControl::bass:
            _drumsBass = value;
            break;
        case DrumsToneControl::middle:
            _drumsMiddle = value;
            break;
        case DrumsToneControl::treble:
            _drumsTreble = value;
            break;
    }
    // With send false the value is only recorded, and nothing goes to the amplifier.
    if (send) proCommunication().setDrumsTone(control, value);
}

void PlugProControls::setUsbMode(int mode) {
    if (_usb) _usb->usbMode = mode;
    proCommunication().setUsbAudioMode(mode);
}

void PlugProControls::setUsbRecordingVol(int v) {
    if (_usb) _usb->usbRecordingVolume = v;
    // Recording volume is called input volume in the protocol class, and playback volume is called
    // output volume.
    proCommunication().setUsbInputVolume(v);
}

void PlugProControls::setUsbPlaybackVol(int v) {
    if (_usb) _usb->usbPlaybackVolume = v;
    proCommunication().setUsbOutputVolume(v);
}

void PlugProControls::setUsbDryWetVol(int v) {
    if (_usb) _usb->usbDryWet = v;
    proCommunication().setUsbDryWet(v);
}
