#include "bluetooth/devices/communication/PlugProCommunication.h"

#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/NuxMighty8BT2Configuration.h"
#include "bluetooth/devices/NuxMightyPlugPro.h"
#include "bluetooth/devices/features/Looper.h"
#include "bluetooth/devices/features/Tuner.h"
#include "bluetooth/devices/NuxMightySpaceConfiguration.h"
#include "bluetooth/devices/communication/NuxMessages.h"
#include "bluetooth/devices/communication/PlugProReplyParser.h"
#include "bluetooth/devices/effects/Processor.h"
#include "bluetooth/devices/effects/plug_pro/CabinetPro.h"
#include "bluetooth/devices/presets/PlugProPreset.h"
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
        case 13:
            if (!onEffectsOrder(b)) passOn(b);
            break;
        case 24:
            onLooperSettings(b);
            break;
        case 27:
            onEQGroup(b, _pendingBTEQ);
            break;
        case 28:
            onEQGroup(b, _pendingSpeakerEQ);
            break;
        case 111:
            onTunerSettings(b);
            break;
        case 126:
            onChangeNotice(b);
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
    // One notification may carry several replies, each from its command byte on.
    std::vector<int> fromCommand;
    for (int i = 6; i < b.size(); ++i) fromCommand.push_back(at(b, i));
    for (const std::vector<int>& reply : plug_pro_reply::splitPresetReplies(fromCommand)) {
        if (reply.empty() || reply[0] != 11) {
            debugPrint(QStringLiteral("Ignoring a reply of command %1 inside a preset notification")
                           .arg(reply.empty() ? -1 : reply[0]));
            continue;
        }
        QByteArray q;
        for (int v : reply) q.append(char(v));
        onPresetReply(q);
    }
}

void PlugProCommunication::onPresetReply(QByteArray q) {
    // [11, sub-command, channel, pieces << 4 | piece, payload..., 0x80, 0xF7]
    if (!q.isEmpty() && at(q, int(q.size()) - 1) == 0xF7) q.chop(2);
    if (q.size() < 5) {
        debugPrint(QStringLiteral("Ignoring short preset reply of %1 bytes").arg(q.size()));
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
    applyIRName(b);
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
    switch (cc) {
        case 11:
        case 12:
        case 71:
        case 72:
        case 112:
        case 113:
        case 114:
        case 115:
            onTunerControlChange(cc, value);
            break;
        case 73:
            onChannelVolume(value);
            break;
        case 80:
        case 81:
        case 107:
            onLooperControlChange(cc, value);
            break;
        case 83: {
            auto& active = configuration().activeChannels;
            for (size_t i = 0; i < active.size() && i < 7; ++i) active[i] = (value >> i) & 1;
            deviceControl().forceNotifyListeners();
            return;
        }
        default:
            break;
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

// ---- cabinet names, chain order, change notices, channel volume ---------------------------

PlugProPreset* PlugProCommunication::currentPlugProPreset() const {
    return dynamic_cast<PlugProPreset*>(device().currentPreset());
}

void PlugProCommunication::applyIRName(const QByteArray& b) {
    std::vector<int> r;
    for (int i = 7; i < b.size(); ++i) r.push_back(at(b, i));
    const std::optional<plug_pro_reply::IRName> ir = plug_pro_reply::decodeIRName(r);
    if (!ir) return;
    if (!ir->active) {
        debugPrint(QStringLiteral("IR %1, active: false}").arg(ir->position));
        return;
    }
    debugPrint(QStringLiteral("IR %1, active: true, name: %2").arg(ir->position).arg(ir->name));
    if (ir->name.isEmpty()) return;
    for (const auto& preset : device().presets()) {
        // The MkII presets keep their cabinets in a fixed slot.
        auto* pro = dynamic_cast<PlugProPreset*>(preset.get());
        const auto& cabinets = pro ? pro->effectsForFXID(9)
                                   : preset->getEffectsForSlot(device().cabinetSlotIndex());
        if (ir->position < 0 || size_t(ir->position) >= cabinets.size()) continue;
        if (auto* user = dynamic_cast<plug_pro::UserCab*>(cabinets[size_t(ir->position)]))
            user->setCabName(ir->name);
    }
    deviceControl().forceNotifyListeners();
}

bool PlugProCommunication::onEffectsOrder(const QByteArray& b) {
    if (Scheduler::instance().nowMs() - _lastSlotOrderTime < slotOrderIgnoreMs) {
        debugPrint(QStringLiteral("Ignoring the chain order reply right after sending one"));
        return true;
    }
    // r = [2, count, id..., 0x80, 0xF7] from position 7.
    const QByteArray r = b.mid(7);
    if (r.size() < 2 || at(r, 0) != 2) return false;
    const int count = at(r, 1);
    if (!dataBytes(r, 2, 2 + count)) {
        debugPrint(QStringLiteral("Ignoring a chain order reply with fewer ids than its count"));
        return false;
    }
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) ids.push_back(at(r, 2 + i));
    PlugProPreset* preset = currentPlugProPreset();
    if (!preset) return false;
    if (!preset->setChain(ids)) {
        debugPrint(QStringLiteral("Ignoring a chain order that is not a permutation of 1..9"));
        return false;
    }
    deviceControl().forceNotifyListeners();
    return true;
}

void PlugProCommunication::onChangeNotice(const QByteArray& b) {
    if (b.size() < 9 || at(b, 7) != 2) return;
    switch (at(b, 8)) {
        case 13:
            send(NuxMessages::proRequestEffectsOrder());
            break;
        case 25:
            send(NuxMessages::proRequestDrumData());
            break;
        default:
            break;
    }
}

void PlugProCommunication::onChannelVolume(int value) {
    PlugProPreset* preset = currentPlugProPreset();
    if (!preset) return;
    preset->setVolumeRaw(value);
    deviceControl().forceNotifyListeners();
}

// ---- tuner and looper ----------------------------------------------------------------------

TunerData* PlugProCommunication::tunerDataRecord() const {
    auto* cfg = dynamic_cast<NuxPlugProConfiguration*>(&configuration());
    return cfg ? &cfg->tunerData : nullptr;
}

LooperData* PlugProCommunication::looperDataRecord() const {
    auto* cfg = dynamic_cast<NuxPlugProConfiguration*>(&configuration());
    return cfg ? &cfg->looperData : nullptr;
}

void PlugProCommunication::notifyTunerListeners() {
    if (auto* tuner = dynamic_cast<Tuner*>(&device())) tuner->notifyTunerListeners();
}

void PlugProCommunication::notifyLooperListeners() {
    // Only the models with a looper (the Voviva Dovir here) have looper listeners.
    if (auto* looper = dynamic_cast<Looper*>(&device())) looper->notifyLooperListeners();
}

void PlugProCommunication::onTunerSettings(const QByteArray& b) {
    // r = [2, on, mode, reference, mute, ...]
    const QByteArray r = b.mid(7);
    TunerData* tuner = tunerDataRecord();
    if (!tuner || r.isEmpty() || at(r, 0) != 2 || !dataBytes(r, 0, 5)) {
        debugPrint(QStringLiteral("Ignoring tuner settings reply"));
        return;
    }
    tuner->tunerMode = TunerMode::getByMode(at(r, 2)).value_or(TunerMode::chromatic);
    tuner->referencePitch = at(r, 3);
    tuner->muted = at(r, 4) == 1;
    notifyTunerListeners();
}

void PlugProCommunication::onTunerControlChange(int cc, int value) {
    const TunerCCs numbers = tunerCCs();
    if (TunerData* tuner = tunerDataRecord()) {
        if (cc == numbers.note)
            tuner->note = value;
        else if (cc == numbers.pitch)
            tuner->pitch = value;
        else if (cc == numbers.string)
            tuner->string = value;
    }
    notifyTunerListeners();
}

namespace {
void applyLooperState(LooperData& looper, int s) {
    looper.loopState = s & 0x0F;
    looper.loopUndoState = (s >> 4) & 0x03;
}
}  // namespace

void PlugProCommunication::onLooperControlChange(int cc, int value) {
    LooperData* looper = looperDataRecord();
    if (!looper) return;
    if (cc == 81)
        applyLooperState(*looper, value);
    else if (cc == 80)
        looper->loopLevel = value;
    else if (cc == 107)
        looper->loopRecordMode = value;
    notifyLooperListeners();
}

void PlugProCommunication::onLooperSettings(const QByteArray& b) {
    // r = [2, level, state, record mode, ...]
    const QByteArray r = b.mid(7);
    LooperData* looper = looperDataRecord();
    if (!looper || r.isEmpty() || at(r, 0) != 2 || !dataBytes(r, 0, 4)) {
        debugPrint(QStringLiteral("Ignoring looper settings reply"));
        return;
    }
    looper->loopLevel = at(r, 1);
    applyLooperState(*looper, at(r, 2));
    looper->loopRecordMode = at(r, 3);
    notifyLooperListeners();
}

void PlugProCommunication::onEQGroup(const QByteArray& b, std::optional<EQReplyCallback>& pending) {
    if (b.size() < 8 || at(b, 7) != 2) return;
    if (!pending) {
        debugPrint(QStringLiteral("Dropping an EQ reply nobody asked for"));
        return;
    }
    // The waiting page is told once; a reply it causes itself finds nothing pending.
    const EQReplyCallback callback = std::move(*pending);
    pending.reset();
    std::vector<int> bytes;
    for (int i = 9; i < b.size(); ++i) bytes.push_back(at(b, i));
    if (callback) callback(bytes);
}

// ---- device settings -----------------------------------------------------------------------

void PlugProCommunication::sendIfConnected(const Packet& packet) {
    if (isConnected()) send(packet);
}

void PlugProCommunication::setUsbAudioMode(int mode) {
    sendIfConnected(NuxMessages::proUsbAudioMode(mode));
}
void PlugProCommunication::setUsbInputVolume(int v) {
    sendIfConnected(NuxMessages::proUsbRecordingLevel(v));
}
void PlugProCommunication::setUsbOutputVolume(int v) {
    sendIfConnected(NuxMessages::proUsbPlaybackLevel(v));
}
void PlugProCommunication::setUsbDryWet(int v) {
    sendIfConnected(NuxMessages::proUsbDryWet(v));
}
void PlugProCommunication::setMicLevel(int v) {
    sendIfConnected(NuxMessages::proMicLevel(v));
}
void PlugProCommunication::setMicMute(bool on) {
    sendIfConnected(NuxMessages::proMicMute(on));
}
void PlugProCommunication::setMicNoiseGate(bool on) {
    sendIfConnected(NuxMessages::proMicNoiseGate(on));
}
void PlugProCommunication::setMicNoiseGateSens(int v) {
    sendIfConnected(NuxMessages::proMicNoiseGateSens(v));
}
void PlugProCommunication::setMicNoiseGateDecay(int v) {
    sendIfConnected(NuxMessages::proMicNoiseGateDecay(v));
}
void PlugProCommunication::setBTMute(bool on) {
    sendIfConnected(NuxMessages::proBTMute(on));
}
void PlugProCommunication::setBTInvert(bool on) {
    sendIfConnected(NuxMessages::proBTInvert(on));
}
void PlugProCommunication::setBTEq(int group) {
    sendIfConnected(NuxMessages::proSelectBTEQGroup(group));
}
void PlugProCommunication::saveBTEQGroup(int group) {
    sendIfConnected(NuxMessages::proSaveBTEQGroup(group));
}
void PlugProCommunication::setSpeakerEq(int group) {
    sendIfConnected(NuxMessages::proSelectSpeakerEQGroup(group));
}
void PlugProCommunication::saveSpeakerEQGroup(int group) {
    sendIfConnected(NuxMessages::proSaveSpeakerEQGroup(group));
}
void PlugProCommunication::setDrumsTone(DrumsToneControl control, double value) {
    sendIfConnected(NuxMessages::proDrumsTone(int(control), value));
}

void PlugProCommunication::requestBTEQData(int group, EQReplyCallback onReply) {
    if (!isConnected()) return;
    send(NuxMessages::proRequestBTEQ(group));
    _pendingBTEQ = std::move(onReply);
}

void PlugProCommunication::requestSpeakerEQData(int group, EQReplyCallback onReply) {
    if (!isConnected()) return;
    send(NuxMessages::proRequestSpeakerEQ(group));
    _pendingSpeakerEQ = std::move(onReply);
}

void PlugProCommunication::tunerSetSettings(bool tunerOn) {
    const TunerData* tuner = tunerDataRecord();
    if (!tuner || !isConnected()) return;
    send(NuxMessages::proSetTunerSettings(tunerOn, tuner->tunerMode.mode(), tuner->referencePitch,
                                          tuner->muted));
}

void PlugProCommunication::requestTunerSettings() {
    sendIfConnected(NuxMessages::proRequestTunerSettings());
}
void PlugProCommunication::looperRecord() {
    sendIfConnected(NuxMessages::proLooperRecordPlay());
}
void PlugProCommunication::looperStop() {
    sendIfConnected(NuxMessages::proLooperStop());
}
void PlugProCommunication::looperClear() {
    sendIfConnected(NuxMessages::proLooperClear());
}
void PlugProCommunication::looperUndoRedo() {
    sendIfConnected(NuxMessages::proLooperUndoRedo());
}
void PlugProCommunication::looperNrAr(bool autoRecord) {
    sendIfConnected(NuxMessages::proLooperAutoRecord(autoRecord));
}
void PlugProCommunication::looperVolume(int v) {
    sendIfConnected(NuxMessages::proLooperLevel(v));
}
void PlugProCommunication::requestLooperSettings() {
    sendIfConnected(NuxMessages::proRequestLooperSettings());
}
