#include "bluetooth/devices/NuxMighty8BTMk2.h"

#include "bluetooth/devices/communication/LiteMk2Communication.h"
#include "bluetooth/devices/presets/MightyMk2Preset.h"
#include "bluetooth/devices/value_formatters/ValueFormatters.h"

NuxMighty8BTMk2::NuxMighty8BTMk2(NuxDeviceControl* control)
    : NuxDevice(control, std::make_unique<NuxMighty8BT2Configuration>()) {
    const QStringList names = {"1", "2", "3", "4", "5", "6", "7"};
    createPresets(names, names,
                  [this](int ch, const QString& name) { return newPreset(ch, name); });
}

const std::vector<ProcessorInfo>& NuxMighty8BTMk2::processorList() const {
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

const ValueFormatter* NuxMighty8BTMk2::decibelFormatter() const {
    return ValueFormatters::decibelMPPro();
}

std::unique_ptr<Preset> NuxMighty8BTMk2::getCustomPreset(int channel) {
    return newPreset(channel, QString());
}

std::unique_ptr<Preset> NuxMighty8BTMk2::newPreset(int channel, const QString& name) {
    return std::make_unique<MightyMk2Preset>(this, channel, name);
}

std::unique_ptr<DeviceCommunication> NuxMighty8BTMk2::createCommunication() {
    return std::make_unique<LiteMk2Communication>(*this, config());
}

PlugProCommunication& NuxMighty8BTMk2::proCommunication() {
    return static_cast<PlugProCommunication&>(communication());
}

// ---- tuner: the setters store, send the whole settings with the tuner on, announce ------

void NuxMighty8BTMk2::tunerEnable(bool on) {
    proCommunication().tunerSetSettings(on);
}

void NuxMighty8BTMk2::tunerMute(bool muted) {
    mk2Config().tunerData.muted = muted;
    proCommunication().tunerSetSettings();
    notifyTunerListeners();
}

void NuxMighty8BTMk2::tunerSetMode(TunerMode mode) {
    mk2Config().tunerData.tunerMode = mode;
    proCommunication().tunerSetSettings();
    notifyTunerListeners();
}

void NuxMighty8BTMk2::tunerSetReferencePitch(int value) {
    mk2Config().tunerData.referencePitch = value;
    proCommunication().tunerSetSettings();
    notifyTunerListeners();
}

void NuxMighty8BTMk2::tunerRequestSettings() {
    proCommunication().requestTunerSettings();
}

void NuxMighty8BTMk2::notifyTunerListeners() {
    Q_EMIT _tunerStream.tunerData(&mk2Config().tunerData);
}

// ---- drum tone --------------------------------------------------------------------------------

void NuxMighty8BTMk2::setDrumsTone(DrumsToneControl control, double value, bool send) {
    NuxMighty8BT2Configuration& c = mk2Config();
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

// ---- looper -----------------------------------------------------------------------------------

void NuxMighty8BTMk2::looperRecordPlay() {
    proCommunication().looperRecord();
}
void NuxMighty8BTMk2::looperStop() {
    proCommunication().looperStop();
}
void NuxMighty8BTMk2::looperClear() {
    proCommunication().looperClear();
}
void NuxMighty8BTMk2::looperUndoRedo() {
    proCommunication().looperUndoRedo();
}

// The record mode and the level are kept at once; the looper state waits for the
// amplifier's answer.
void NuxMighty8BTMk2::looperNrAr(bool autoRecord) {
    mk2Config().looperData.loopRecordMode = autoRecord ? 1 : 0;
    proCommunication().looperNrAr(autoRecord);
}

void NuxMighty8BTMk2::looperLevel(int level) {
    mk2Config().looperData.loopLevel = level;
    proCommunication().looperVolume(level);
}

void NuxMighty8BTMk2::requestLooperSettings() {
    proCommunication().requestLooperSettings();
}

void NuxMighty8BTMk2::notifyLooperListeners() {
    Q_EMIT _looperStream.looperData(&mk2Config().looperData);
}

// ---- USB audio ----------------------------------------------------------------------------------

void NuxMighty8BTMk2::setUsbMode(int mode) {
    proCommunication().setUsbAudioMode(mode);
}
void NuxMighty8BTMk2::setUsbRecordingVol(int v) {
    proCommunication().setUsbInputVolume(v);
}
void NuxMighty8BTMk2::setUsbPlaybackVol(int v) {
    proCommunication().setUsbOutputVolume(v);
}
void NuxMighty8BTMk2::setUsbDryWetVol(int v) {
    proCommunication().setUsbDryWet(v);
}
