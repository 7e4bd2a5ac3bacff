#include "bluetooth/devices/communication/PlugProCommunication.h"

#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/NuxMighty8BT2Configuration.h"
#include "bluetooth/devices/NuxMightyPlugPro.h"
#include "bluetooth/devices/NuxMightySpaceConfiguration.h"
#include "bluetooth/devices/communication/NuxMessages.h"
#include "bluetooth/devices/effects/Processor.h"
#include "bluetooth/devices/presets/Preset.h"
#include "platform/SharedPrefs.h"
#include "utilities/DebugPrint.h"
#include "utilities/Scheduler.h"

namespace {
int at(const QByteArray& b, int i) {
    return quint8(b[i]);
}

// True when the bytes from..to-1 are all data bytes (below 0x80). A reply cut short
// would otherwise put its trailing 0x80 into a setting.
bool dataBytes(const QByteArray& r, int from, int to) {
    if (to > r.size()) return false;
    for (int i = from; i < to; ++i)
        if (at(r, i) > 0x7F) return false;
    return true;
}

// The drum tone lives in the Rodu Vod record and, with the same fields, in the 8BT
// MkII record.
struct DrumTone {
    double* bass = nullptr;
    double* middle = nullptr;
    double* treble = nullptr;
};
DrumTone drumTone(NuxDeviceConfiguration& c) {
    if (auto* pro = dynamic_cast<NuxPlugProConfiguration*>(&c))
        return {&pro->drumsBass, &pro->drumsMiddle, &pro->drumsTreble};
    if (auto* bt = dynamic_cast<NuxMighty8BT2Configuration*>(&c))
        return {&bt->drumsBass, &bt->drumsMiddle, &bt->drumsTreble};
    return {};
}
}  // namespace

PlugProCommunication::PlugProCommunication(NuxDevice& device, NuxDeviceConfiguration& configuration)
    : DeviceCommunication(device, configuration),
      _lastSlotOrderTime(Scheduler::instance().nowMs()) {}

DeviceCommunication::Packet PlugProCommunication::createFirmwareMessage() const {
    return NuxMessages::proFirmwareRequest();
}

DeviceCommunication::Packet PlugProCommunication::requestPresetByIndex(int channel) const {
    return NuxMessages::proRequestPreset(channel);
}

DeviceCommunication::Packet PlugProCommunication::requestCurrentChannel() const {
    return NuxMessages::proRequestCurrentChannel();
}

DeviceCommunication::Packet PlugProCommunication::requestIRName(int k) const {
    return NuxMessages::proRequestIRName(k);
}

void PlugProCommunication::resetReceptionCounters() {
    DeviceCommunication::resetReceptionCounters();
    _irNamesReceived = 0;
    _irNamesSeen.reset();
}

void PlugProCommunication::performNextConnectionStep() {
    switch (connectionStep()) {
        case 0:
            resetReceptionCounters();
            send(requestPresetByIndex(0));
            break;
        case 1:
            send(requestCurrentChannel());
            break;
        case 2:
            send(requestIRName(firstUserCabinet));
            break;
        case 3:
            send(NuxMessages::proRequestSystemSettings());
            break;
        case 4:
            send(NuxMessages::proRequestDrumData());
            break;
        case 5:
            send(NuxMessages::proRequestMicSettings());
            break;
        default:
            break;
    }
}

void PlugProCommunication::onDataReceive(const QByteArray& b) {
    if (b.size() <= 2) return;
    switch (at(b, 2)) {
        case 0xF0:
            onSysEx(b);
            break;
        case 0xB0:
            onControlChange(b);
            break;
        default:
            passOn(b);
            break;
    }
}

void PlugProCommunication::onSysEx(const QByteArray& b) {
    if (b.size() < 7) {
        passOn(b);
        return;
    }
    if (at(b, 5) == 0x10) {
        if (!onFirmwareReply(b)) passOn(b);
        return;
    }
    if (at(b, 5) != 0x70) {
        passOn(b);
        return;
    }
    switch (at(b, 6)) {
        case 9:
            onIRName(b);
            break;
        case 11:
            onPresetPiece(b);
            break;
        case 12:
            onCurrentChannel(b);
            break;
        case 20:
            onSystemSettings(b);
            break;
        case 21:
            onMicSettings(b);
            break;
        case 25:
            onDrumSettings(b);
            break;
        case 13:  // effect chain order: applied by the Rodu Vod presets, passed on meanwhile
            passOn(b);
            break;
        case 24:   // looper settings
        case 27:   // Bluetooth EQ group
        case 28:   // speaker EQ group
        case 111:  // tuner settings
        case 126:  // change notice
            break;
        default:
            passOn(b);
            break;
    }
}

bool PlugProCommunication::onFirmwareReply(const QByteArray& b) {
    if (b.size() < 14 || at(b, 3) != 0x43) return false;
    if (!dataBytes(b, 6, 14)) return false;
    QString date;
    for (int i = 6; i < 14; ++i) date.append(QChar(at(b, i)));
    device().setFirmwareVersion(0);
    if (auto* pro = dynamic_cast<NuxMightyPlugPro*>(&device())) pro->setVersionDate(date);
    SharedPrefs::instance().setInt(QStringLiteral("deviceVersion"), device().productVersion());
    deviceControl().onFirmwareVersionReady();
    return true;
}

void PlugProCommunication::onPresetPiece(const QByteArray& b) {
    // From position 6: [11, sub-command, channel, pieces << 4 | piece, payload..., 0x80, 0xF7]
    QByteArray q = b.mid(6);
    if (!q.isEmpty() && at(q, int(q.size()) - 1) == 0xF7) q.chop(2);
    if (q.size() < 5) {
        debugPrint(QStringLiteral("Ignoring short preset reply of %1 bytes").arg(b.size()));
        return;
    }
    const int channel = at(q, 2);
    if (!addPresetPiece(channel, at(q, 3), q.mid(4))) return;
    if (device().presetsReady()) {
        deviceControl().forceNotifyListeners();
        return;
    }
    if (!countPresetReceived(channel)) return;
    if (presetsReceived() >= device().channelCount()) {
        device().onPresetsReady();
        debugPrint(QStringLiteral("Presets connection step ready"));
        if (connectionStep() == 0) connectionStepReady();
    } else {
        send(requestPresetByIndex(channel + 1));
    }
}

void PlugProCommunication::onCurrentChannel(const QByteArray& b) {
    if (b.size() < 10 || at(b, 9) != 50) return;
    const int channel = at(b, 8);
    if (channel >= device().channelCount()) {
        debugPrint(QStringLiteral("Ignoring reported channel %1").arg(channel));
        return;
    }
    device().setSelectedChannel(channel, false, true, false);
    debugPrint(QStringLiteral("Current preset connection step ready"));
    if (connectionStep() == 1) connectionStepReady();
}

void PlugProCommunication::onIRName(const QByteArray& b) {
    // The names themselves belong to the user cabinets of the Rodu Vod catalogs; the
    // connection counts the replies. Each of the twenty slots 34..53 counts once and asks
    // for the next, so a repeated reply neither ends the step early nor starts a second
    // chain of requests.
    if (b.size() < 9) {
        debugPrint(QStringLiteral("Ignoring short cabinet name reply"));
        return;
    }
    const int k = at(b, 8);
    if (k < firstUserCabinet || k >= firstUserCabinet + userCabinetCount) {
        debugPrint(QStringLiteral("Ignoring cabinet name reply for slot %1").arg(k));
        return;
    }
    const size_t bit = size_t(k - firstUserCabinet);
    if (_irNamesSeen.test(bit)) return;
    _irNamesSeen.set(bit);
    ++_irNamesReceived;
    if (_irNamesReceived == userCabinetCount) {
        debugPrint(QStringLiteral("IR names connection step ready"));
        if (connectionStep() == 2) connectionStepReady();
    } else if (k + 1 < firstUserCabinet + userCabinetCount && !_irNamesSeen.test(bit + 1)) {
        send(requestIRName(k + 1));
    }
}

void PlugProCommunication::onSystemSettings(const QByteArray& b) {
    const QByteArray r = b.mid(7);
    if (!dataBytes(r, 0, 22)) {
        debugPrint(QStringLiteral("Ignoring short system settings reply"));
        return;
    }
    if (auto* cfg = dynamic_cast<NuxPlugProConfiguration*>(&configuration())) {
        cfg->micMute = at(r, 1) >= 1;
        cfg->usbRecordingVolume = at(r, 16);
        cfg->usbPlaybackVolume = at(r, 17);
        cfg->usbMode = at(r, 18);
        cfg->usbDryWet = at(r, 19);
        cfg->micVolume = at(r, 21);
    }
    auto& active = configuration().activeChannels;
    for (size_t i = 0; i < active.size() && i < 7; ++i) active[i] = (at(r, 20) >> i) & 1;
    if (connectionStep() == 3) connectionStepReady();
}

void PlugProCommunication::onMicSettings(const QByteArray& b) {
    const QByteArray r = b.mid(7);
    auto* space = dynamic_cast<NuxMightySpaceConfiguration*>(&configuration());
    if (r.isEmpty() || at(r, 0) != 2 || !dataBytes(r, 0, space ? 7 : 6)) {
        debugPrint(QStringLiteral("Ignoring microphone settings reply"));
        return;
    }
    if (auto* cfg = dynamic_cast<NuxPlugProConfiguration*>(&configuration())) {
        cfg->bluetoothEQGroup = at(r, 2);
        cfg->micNoiseGate = at(r, 3) >= 1;
        cfg->micNoiseGateSens = at(r, 4);
        cfg->micNoiseGateDecay = at(r, 5);
    }
    if (space) space->speakerEQGroup = at(r, 6);
    debugPrint(QStringLiteral("Mic step ready"));
    if (connectionStep() == 5) connectionStepReady();
}

void PlugProCommunication::onDrumSettings(const QByteArray& b) {
    const QByteArray r = b.mid(7);
    if (r.isEmpty() || at(r, 0) != 2 || !dataBytes(r, 0, 9)) {
        debugPrint(QStringLiteral("Ignoring drum settings reply"));
        return;
    }
    auto& cfg = configuration();
    cfg.drumsEnabled = at(r, 1) != 0;
    cfg.selectedDrumStyle = at(r, 2);
    cfg.drumsVolume = at(r, 3);
    const DrumTone tone = drumTone(cfg);
    if (tone.bass) {
        *tone.bass = at(r, 4);
        *tone.middle = at(r, 5);
        *tone.treble = at(r, 6);
    }
    cfg.drumsTempo = at(r, 7) * 128 + at(r, 8);
    if (isConnectionReady()) {
        deviceControl().forceNotifyListeners();
    } else {
        debugPrint(QStringLiteral("Drums connection step ready"));
        if (connectionStep() == 4) connectionStepReady();
    }
}

void PlugProCommunication::onControlChange(const QByteArray& b) {
    if (b.size() < 5) {
        debugPrint(QStringLiteral("Ignoring short control change"));
        return;
    }
    const int cc = at(b, 3);
    const int value = at(b, 4);
    if (cc == 83) {
        auto& active = configuration().activeChannels;
        for (size_t i = 0; i < active.size() && i < 7; ++i) active[i] = (value >> i) & 1;
        deviceControl().forceNotifyListeners();
        return;
    }
    if (onDrumControlChange(cc, value)) return;
    passOn(b);
}

bool PlugProCommunication::onDrumControlChange(int cc, int value) {
    auto& cfg = configuration();
    const DrumTone tone = drumTone(cfg);
    switch (cc) {
        case 77:
            cfg.drumsEnabled = value != 0;
            break;
        case 78:
            cfg.selectedDrumStyle = value;
            break;
        case 79:
            cfg.drumsVolume = value;
            break;
        case 104:
        case 105:
        case 106:
            if (tone.bass) *(cc == 104 ? tone.bass : cc == 105 ? tone.middle : tone.treble) = value;
            break;
        default:
            return false;
    }
    deviceControl().forceNotifyListeners();
    return true;
}

void PlugProCommunication::sendSlotEnabledState(int slot) {
    if (!isConnected()) return;
    Preset* preset = device().currentPreset();
    if (!preset) return;
    const auto& effects = preset->getEffectsForSlot(slot);
    const int index = preset->getSelectedEffectForSlot(slot);
    if (index < 0 || index >= int(effects.size())) return;
    const Processor* effect = effects[size_t(index)];
    const int nuxIndex = effect->nuxIndex() & 0x3F;
    send(NuxMessages::controlChange(effect->midiCCEnableValue(),
                                    preset->slotEnabled(slot) ? nuxIndex : nuxIndex | 0x40));
}

void PlugProCommunication::sendSlotOrder() {
    if (!isConnected()) return;
    Preset* preset = device().currentPreset();
    if (!preset) return;
    const int length = device().effectsChainLength();
    std::vector<int> data{length};
    for (int slot = 0; slot < length; ++slot) {
        const NuxFXID id = preset->getFXIDFromSlot(slot);
        if (device().getProcessorInfoByFXID(id)) data.push_back(id.toInt());
    }
    send(NuxMessages::sysExPro(13, 1, data));
    _lastSlotOrderTime = Scheduler::instance().nowMs();
}

void PlugProCommunication::sendActiveChannels(const std::vector<bool>& active) {
    if (!isConnected()) return;
    send(NuxMessages::proActiveChannels(active));
}

void PlugProCommunication::sendDrumsTempo(double tempo) {
    if (!isConnected()) return;
    auto& cfg = configuration();
    const DrumTone tone = drumTone(cfg);
    send(NuxMessages::proSetDrums(cfg.drumsEnabled, cfg.selectedDrumStyle, cfg.drumsVolume,
                                  tone.bass ? *tone.bass : 50.0, tone.middle ? *tone.middle : 50.0,
                                  tone.treble ? *tone.treble : 50.0, tempo));
}

void PlugProCommunication::sendChannelVolume(int value) {
    if (!isConnected()) return;
    send(NuxMessages::proChannelVolume(value));
}
