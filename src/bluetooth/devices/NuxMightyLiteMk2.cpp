#include "bluetooth/devices/NuxMightyLiteMk2.h"

#include "bluetooth/devices/communication/LiteMk2Communication.h"
#include "bluetooth/devices/features/TunerData.h"
#include "bluetooth/devices/presets/MightyMk2Preset.h"
#include "bluetooth/devices/value_formatters/ValueFormatters.h"

NuxMightyLiteMk2::NuxMightyLiteMk2(NuxDeviceControl* control)
    : NuxDevice(control, std::make_unique<NuxPlugProConfiguration>()) {
    const QStringList names = {"1", "2", "3", "4", "5", "6", "7"};
    createPresets(names, names,
                  [this](int ch, const QString& name) { return newPreset(ch, name); });
}

const std::vector<ProcessorInfo>& NuxMightyLiteMk2::processorList() const {
    static const std::vector<ProcessorInfo> list = {
        slotInfo("GATE", "Noise Gate", "gate", LiteFXID::mk2Gate, 0xFF4CAF50, SlotGlyphs::gate),
        slotInfo("EFX", "EFX", "efx", LiteFXID::mk2Efx, 0xFFFF9800, SlotGlyphs::efx),
        slotInfo("AMP", "Amplifier", "amp", LiteFXID::mk2Amp, 0xFFF44336, SlotGlyphs::amplifier),
        slotInfo("IR", "Cab", "cabinet", LiteFXID::mk2Cab, 0xFF29B6F6, SlotGlyphs::cabinet),
        slotInfo("MOD", "Modulation", "mod", LiteFXID::mk2Mod, 0xFF7E57C2, 0, "waves"),
        slotInfo("DLY", "Delay", "delay", LiteFXID::mk2Delay, 0xFF4DD0E1, 0, "blur_linear"),
        slotInfo("RVB", "Reverb", "reverb", LiteFXID::mk2Reverb, 0xFFCE93D8, 0, "blur_on"),
    };
    return list;
}

const ValueFormatter* NuxMightyLiteMk2::decibelFormatter() const {
    return ValueFormatters::decibelMPPro();
}

std::unique_ptr<Preset> NuxMightyLiteMk2::getCustomPreset(int channel) {
    return newPreset(channel, QString());
}

std::unique_ptr<Preset> NuxMightyLiteMk2::newPreset(int channel, const QString& name) {
    return std::make_unique<MightyMk2Preset>(this, channel, name);
}

std::unique_ptr<DeviceCommunication> NuxMightyLiteMk2::createCommunication() {
    return std::make_unique<LiteMk2Communication>(*this, config());
}

PlugProCommunication& NuxMightyLiteMk2::proCommunication() {
    return static_cast<PlugProCommunication&>(communication());
}

// ---- tuner: the setters store, send the whole settings with the tuner on, announce ------

void NuxMightyLiteMk2::tunerEnable(bool on) {
    proCommunication().tunerSetSettings(on);
}

void NuxMightyLiteMk2::tunerMute(bool muted) {
    mk2Config().tunerData.muted = muted;
    proCommunication().tunerSetSettings();
    notifyTunerListeners();
}

void NuxMightyLiteMk2::tunerSetMode(TunerMode mode) {
    mk2Config().tunerData.tunerMode = mode;
    proCommunication().tunerSetSettings();
    notifyTunerListeners();
}

void NuxMightyLiteMk2::tunerSetReferencePitch(int value) {
    mk2Config().tunerData.referencePitch = value;
    proCommunication().tunerSetSettings();
    notifyTunerListeners();
}

void NuxMightyLiteMk2::tunerRequestSettings() {
    proCommunication().requestTunerSettings();
}

void NuxMightyLiteMk2::notifyTunerListeners() {
    Q_EMIT _tunerStream.tunerData(&mk2Config().tunerData);
}

// ---- drum tone and USB audio ---------------------------------------------------------------

void NuxMightyLiteMk2::setDrumsTone(DrumsToneControl control, double value, bool send) {
    NuxPlugProConfiguration& c = mk2Config();
    switch (control) {
        case DrumsToneControl::bass:
            c.drumsBass = value;
            break;
        case DrumsToneControl::middle:
            c.drumsMiddle = value;
            break;
        case DrumsToneControl::treble:
            c.drumsTreble = value;
            break;
    }
    if (send) proCommunication().setDrumsTone(control, value);
}

void NuxMightyLiteMk2::setUsbMode(int mode) {
    mk2Config().usbMode = mode;
    proCommunication().setUsbAudioMode(mode);
}

void NuxMightyLiteMk2::setUsbRecordingVol(int v) {
    mk2Config().usbRecordingVolume = v;
    proCommunication().setUsbInputVolume(v);
}

void NuxMightyLiteMk2::setUsbPlaybackVol(int v) {
    mk2Config().usbPlaybackVolume = v;
    proCommunication().setUsbOutputVolume(v);
}

void NuxMightyLiteMk2::setUsbDryWetVol(int v) {
    mk2Config().usbDryWet = v;
    proCommunication().setUsbDryWet(v);
}
