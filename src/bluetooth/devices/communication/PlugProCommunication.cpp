/*
 * Drives both directions of the pro protocol. A connection step sends one opening request;
 * onDataReceive sorts a notification by status byte, onSysEx by command byte, and the handler it
 * picks updates the configuration, preset, tuner or looper record and completes the step if that
 * one is current. Presets and cabinet names are fetched one by one, each new reply causing the
 * next request. The setters and the tuner and looper commands send only while connected. Equalizer
 * requests leave a callback waiting until a reply or a newer request uses it up.
 */
#include "bluetooth/devices/communication/PlugProCommunication.h"

#include <algorithm>
#include <utility>

#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/NuxDeviceHost.h"
#include "bluetooth/devices/NuxMightySpaceConfiguration.h"
#include "bluetooth/devices/NuxPlugProConfiguration.h"
#include "bluetooth/devices/communication/NuxMessages.h"
#include "bluetooth/devices/communication/NuxProtocol.h"
#include "bluetooth/devices/communication/PlugProReplyParser.h"
#include "bluetooth/devices/effects/Processor.h"
#include "bluetooth/devices/effects/plug_pro/CabinetPro.h"
#include "bluetooth/devices/features/Looper.h"
#include "bluetooth/devices/features/Tuner.h"
#include "bluetooth/devices/presets/PlugProPreset.h"
#include "bluetooth/devices/presets/Preset.h"
#include "platform/PrefKeys.h"
#include "platform/SharedPrefs.h"
#include "utilities/DebugPrint.h"
#include "utilities/Scheduler.h"

namespace {
namespace SX = NuxSysExPro;

// Without the cast a signed char would turn 0x80..0xFF into negative numbers and break the
// comparisons with status bytes.
int at(const QByteArray& b, int i) {
    return quint8(b[i]);
}

// True when the bytes from..to-1 are all data bytes (below 0x80). A reply cut short
// would otherwise put its trailing 0x80 into a setting.
bool dataBytes(const QByteArray& r, int from, int to) {
    // Here `to` is excluded, so it is also the length needed: dataBytes(r, 0, 22) allows reading
    // r[0] to r[21].
    if (to > r.size()) return false;
    for (int i = from; i < to; ++i)
        if (at(r, i) > 0x7F) return false;
    return true;
}
}  // namespace

// The chain order clock starts at construction, so a chain order reply within slotOrderIgnoreMs of
// that moment is ignored too.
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

// Count and seen bits must be cleared together. With old bits left set, onIRName would take the
// slots for repeats, and the count would not reach twenty on a new connection.
void PlugProCommunication::resetReceptionCounters() {
    DeviceCommunication::resetReceptionCounters();
    _irNamesReceived = 0;
    _irNamesSeen.reset();
}

// Sends only the first request of a step. For presets and cabinet names the reply handlers ask for
// the rest, and a handler, not this method, declares the step ready.
void PlugProCommunication::performNextConnectionStep() {
    switch (connectionStep()) {
        case NuxStep::proPresets:
            resetReceptionCounters();
            send(requestPresetByIndex(0));
            break;
        case NuxStep::proCurrentChannel:
            send(requestCurrentChannel());
            break;
        case NuxStep::proIRNames:
            send(requestIRName(firstUserCabinet));
            break;
        case NuxStep::proSystem:
            send(NuxMessages::proRequestSystemSettings());
            break;
        case NuxStep::proDrums:
            send(NuxMessages::proRequestDrumData());
            break;
        case NuxStep::proMic:
            send(NuxMessages::proRequestMicSettings());
            break;
        default:
            break;
    }
}

void PlugProCommunication::onDataReceive(const QByteArray& b) {
    // The status byte sits at position 2, behind the header and timestamp bytes.
    if (b.size() <= 2) return;
    switch (at(b, 2)) {
        case 0xF0:
            onSysEx(b);
            break;
        // The whole byte is compared, so only control changes on MIDI channel 1 are handled here;
        // those on other channels are passed on.
        case 0xB0:
            onControlChange(b);
            break;
        default:
            passOn(b);
            break;
    }
}

void PlugProCommunication::onSysEx(const QByteArray& b) {
    // Bytes 5 and 6 are read below, so seven bytes are the minimum.
    if (b.size() < 7) {
        passOn(b);
        return;
    }
    // Must come before the command switch: in a firmware reply the date text starts at byte 6,
    // where other replies have their command.
    if (at(b, 5) == SX::firmwareReply) {
        if (!onFirmwareReply(b)) passOn(b);
        return;
    }
    if (at(b, 5) != SX::reply) {
        passOn(b);
        return;
    }
    switch (at(b, 6)) {
        case SX::irName:
            onIRName(b);
            break;
        case SX::preset:
            onPresetPiece(b);
            break;
        case SX::currentChannel:
            onCurrentChannel(b);
            break;
        case SX::systemSettings:
            onSystemSettings(b);
            break;
        case SX::micSettings:
            onMicSettings(b);
            break;
        case SX::drums:
            onDrumSettings(b);
            break;
        case SX::effectsOrder:
            // A handler's false means it did not use the reply, which is then passed on. The
            // handlers that return nothing keep even the replies they reject.
            if (!onEffectsOrder(b)) passOn(b);
            break;
        case SX::looperSettings:
            onLooperSettings(b);
            break;
        case SX::bluetoothEQ:
            // Both equalizers share one handler; the second argument decides which waiting
            // callback gets the data.
            onEQGroup(b, _pendingBTEQ);
            break;
        case SX::speakerEQ:
            onEQGroup(b, _pendingSpeakerEQ);
            break;
        case SX::tuner:
            onTunerSettings(b);
            break;
        case SX::changeNotice:
            onChangeNotice(b);
            break;
        default:
            passOn(b);
            break;
    }
}

bool PlugProCommunication::onFirmwareReply(const QByteArray& b) {
    // The date is the eight characters at positions 6 to 13, hence 14 bytes.
    if (b.size() < 14 || at(b, 3) != 0x43) return false;
    if (!dataBytes(b, 6, 14)) return false;
    QString date;
    for (int i = 6; i < 14; ++i) date.append(QChar(at(b, i)));
    device().setFirmwareVersion(0);
    device().setFirmwareDate(date);
    // Read after version and date are set, so the stored product version reflects this reply.
    SharedPrefs::instance().setInt(PrefKeys::deviceVersion, device().productVersion());
    host().onFirmwareVersionReady();
    return true;
}

void PlugProCommunication::onPresetPiece(const QByteArray& b) {
    // One notification may carry several replies, each from its command byte on.
    std::vector<int> fromCommand;
    // Drops the six framing bytes, so that index 0 of each split reply is its command.
    for (int i = 6; i < b.size(); ++i) fromCommand.push_back(at(b, i));
    for (const std::vector<int>& reply : plug_pro_reply::splitPresetReplies(fromCommand)) {
        // 11 is SX::preset. Skipping only the odd reply keeps the other presets of the same
        // notification.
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

// Takes a copy because the two closing bytes are cut off, which keeps them out of the preset
// payload.
void PlugProCommunication::onPresetReply(QByteArray q) {
    // [11, sub-command, channel, pieces << 4 | piece, payload..., 0x80, 0xF7]
    if (!q.isEmpty() && at(q, int(q.size()) - 1) == 0xF7) q.chop(2);
    // Four leading bytes and at least one byte of payload are needed.
    if (q.size() < 5) {
        debugPrint(QStringLiteral("Ignoring short preset reply of %1 bytes").arg(q.size()));
        return;
    }
    const int channel = at(q, 2);
    // The fourth byte packs two numbers: 0x41 means 4 pieces, piece 1. False from addPresetPiece
    // ends the handling of this reply.
    if (!addPresetPiece(channel, at(q, 3), q.mid(4))) return;
    // After the first full read a preset only needs a redraw; counting it again would restart the
    // chain of requests.
    if (device().presetsReady()) {
        host().forceNotifyListeners();
        return;
    }
    if (!countPresetReceived(channel)) return;
    if (presetsReceived() >= device().channelCount()) {
        // The device learns that its presets are complete before the step ends and the next one
        // can begin.
        device().onPresetsReady();
        debugPrint(QStringLiteral("Presets connection step ready"));
        // For LiteMk2 this compares equal to mk2Presets, as both enums start with the preset step.
        // The two enums have to keep the same order.
        if (connectionStep() == NuxStep::proPresets) connectionStepReady();
    } else {
        // Follows the channel just received: channel 2 leads to a request for channel 3.
        send(requestPresetByIndex(channel + 1));
    }
}

void PlugProCommunication::onCurrentChannel(const QByteArray& b) {
    // Byte 8 is taken as a channel only when byte 9 is 50; any other reply is dropped and the step
    // stays open.
    if (b.size() < 10 || at(b, 9) != 50) return;
    const int channel = at(b, 8);
    // Channels count from 0, so with seven channels 6 is the highest accepted value.
    if (channel >= device().channelCount()) {
        debugPrint(QStringLiteral("Ignoring reported channel %1").arg(channel));
        return;
    }
    device().setSelectedChannel(channel, false, true, false);
    debugPrint(QStringLiteral("Current preset connection step ready"));
    if (connectionStep() == NuxStep::proCurrentChannel) connectionStepReady();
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
    // Runs before the check for repeats, so a reply for a slot already seen can still bring a new
    // name.
    applyIRName(b);
    if (_irNamesSeen.test(bit)) return;
    _irNamesSeen.set(bit);
    ++_irNamesReceived;
    // The step depends on the number of different slots, not on slot 53 having arrived, so the
    // order of replies does not matter.
    if (_irNamesReceived == userCabinetCount) {
        debugPrint(QStringLiteral("IR names connection step ready"));
        if (connectionStep() == NuxStep::proIRNames) connectionStepReady();
    } else if (k + 1 < firstUserCabinet + userCabinetCount && !_irNamesSeen.test(bit + 1)) {
        // Slot 34 sets bit 0 and asks for 35. Slot 53 has no successor, and a successor already
        // seen is not requested again.
        send(requestIRName(k + 1));
    }
}

void PlugProCommunication::onSystemSettings(const QByteArray& b) {
    // From here r[0] is the sub-command at position 7 of the packet.
    const QByteArray r = b.mid(7);
    // Checks up to r[21], the highest index read below, before anything is stored, so a short
    // reply cannot leave half of the settings changed.
    if (!dataBytes(r, 0, 22)) {
        debugPrint(QStringLiteral("Ignoring short system settings reply"));
        return;
    }
    // A model without this record skips these fields, but its channel mask is still applied and
    // the step still completes.
    if (NuxPlugProConfiguration* cfg = configuration().systemRecord()) {
        cfg->micMute = at(r, 1) >= 1;
        cfg->usbRecordingVolume = at(r, 16);
        cfg->usbPlaybackVolume = at(r, 17);
        cfg->usbMode = at(r, 18);
        cfg->usbDryWet = at(r, 19);
        cfg->usbSettingsRead = true;
        cfg->micVolume = at(r, 21);
    }
    // The result is not needed: a rejected mask keeps the old channels and must not hold up the
    // connection.
    applyActiveChannelMask(at(r, 20));
    if (connectionStep() == NuxStep::proSystem) connectionStepReady();
}

bool PlugProCommunication::applyActiveChannelMask(int mask) {
    auto& active = configuration().activeChannels;
    // A data byte has seven bits, so channels from the eighth on keep their state.
    const size_t count = std::min<size_t>(active.size(), 7);
    bool any = false;
    // Looks at the bits of existing channels only. With four channels a mask of 0x40 names none of
    // them and is rejected, while 5 switches on the first and third.
    for (size_t i = 0; i < count; ++i) any = any || ((mask >> i) & 1);
    if (!any) {
        // The amplifier always plays one of its channels; a mask without one is damaged.
        debugPrint(QStringLiteral("Ignoring an active channel mask with no channel: %1").arg(mask));
        return false;
    }
    // Writing starts only after the check, so a rejected mask changes nothing.
    for (size_t i = 0; i < count; ++i) active[i] = (mask >> i) & 1;
    return true;
}

void PlugProCommunication::onMicSettings(const QByteArray& b) {
    const QByteArray r = b.mid(7);
    NuxMightySpaceConfiguration* space = configuration().speakerRecord();
    // Models with a speaker record send one more byte, r[6], and must have it; for the others six
    // bytes are enough.
    if (r.isEmpty() || at(r, 0) != 2 || !dataBytes(r, 0, space ? 7 : 6)) {
        debugPrint(QStringLiteral("Ignoring microphone settings reply"));
        return;
    }
    if (NuxPlugProConfiguration* cfg = configuration().systemRecord()) {
        cfg->bluetoothEQGroup = at(r, 2);
        cfg->micNoiseGate = at(r, 3) >= 1;
        cfg->micNoiseGateSens = at(r, 4);
        cfg->micNoiseGateDecay = at(r, 5);
    }
    // Safe to index because a non-null space made the check above require seven bytes.
    if (space) space->speakerEQGroup = at(r, 6);
    debugPrint(QStringLiteral("Mic step ready"));
    if (connectionStep() == NuxStep::proMic) connectionStepReady();
}

void PlugProCommunication::onDrumSettings(const QByteArray& b) {
    const QByteArray r = b.mid(7);
    // Nine bytes are needed because the tempo ends at r[8]; r[0] must be 2, the sub-command of a
    // reply.
    if (r.isEmpty() || at(r, 0) != 2 || !dataBytes(r, 0, 9)) {
        debugPrint(QStringLiteral("Ignoring drum settings reply"));
        return;
    }
    auto& cfg = configuration();
    cfg.drumsEnabled = at(r, 1) != 0;
    cfg.selectedDrumStyle = at(r, 2);
    cfg.drumsVolume = at(r, 3);
    const DrumToneRecord tone = cfg.drumToneRecord();
    // Bass stands for the whole record: a configuration that supplies it must supply middle and
    // treble as well.
    if (tone.bass) {
        *tone.bass = at(r, 4);
        *tone.middle = at(r, 5);
        *tone.treble = at(r, 6);
    }
    // Joins the two 7-bit halves that proSetDrums also uses: 1 and 12 give 140.
    cfg.drumsTempo = at(r, 7) * 128 + at(r, 8);
    // Once connected, this reply usually follows a change notice or another request, so only the
    // display has to be refreshed.
    if (isConnectionReady()) {
        host().forceNotifyListeners();
    } else {
        debugPrint(QStringLiteral("Drums connection step ready"));
        if (connectionStep() == NuxStep::proDrums) connectionStepReady();
    }
}

void PlugProCommunication::onControlChange(const QByteArray& b) {
    if (b.size() < 5) {
        debugPrint(QStringLiteral("Ignoring short control change"));
        return;
    }
    const int cc = at(b, 3);
    const int value = at(b, 4);
    // Tuner, volume and looper numbers leave this switch with break and are also passed on at the
    // end. The active channel number returns instead, whether or not its mask was accepted.
    switch (cc) {
        case 11:
        case 12:
        case 71:
        case 72:
        case 112:
        case 113:
        case 114:
        case 115:
            // Both sets of tuner numbers arrive here; tunerCCs() decides which of them the model
            // uses.
            onTunerControlChange(cc, value);
            break;
        case NuxCC::proChannelVolume:
            onChannelVolume(value);
            break;
        case NuxCC::proLooperLevel:
        case NuxCC::proLooper:
        case NuxCC::proLooperAutoRecord:
            onLooperControlChange(cc, value);
            break;
        case NuxCC::proActiveChannels:
            if (applyActiveChannelMask(value)) host().forceNotifyListeners();
            return;
        default:
            break;
    }
    // True means that the change was a drum setting and is dealt with, so it is not passed on.
    if (onDrumControlChange(cc, value)) return;
    passOn(b);
}

bool PlugProCommunication::onDrumControlChange(int cc, int value) {
    auto& cfg = configuration();
    const DrumToneRecord tone = cfg.drumToneRecord();
    switch (cc) {
        case NuxCC::proDrumsEnabled:
            cfg.drumsEnabled = value != 0;
            break;
        case NuxCC::proDrumsStyle:
            cfg.selectedDrumStyle = value;
            break;
        case NuxCC::proDrumsLevel:
            cfg.drumsVolume = value;
            break;
        case NuxCC::proDrumsBass:
        case NuxCC::proDrumsMiddle:
        case NuxCC::proDrumsTreble:
            // Without a tone record the value is dropped, yet the change still counts as handled.
            if (tone.bass)
                *(cc == NuxCC::proDrumsBass     ? tone.bass
                  : cc == NuxCC::proDrumsMiddle ? tone.middle
                                                : tone.treble) = value;
            break;
        default:
            return false;
    }
    host().forceNotifyListeners();
    return true;
}

// One control change carries both the effect of the slot and whether it is on; the control number
// comes from the effect itself.
void PlugProCommunication::sendSlotEnabledState(int slot) {
    if (!isConnected()) return;
    Preset* preset = device().currentPreset();
    if (!preset) return;
    const auto& effects = preset->getEffectsForSlot(slot);
    const int index = preset->getSelectedEffectForSlot(slot);
    // Guards the indexing below against a slot without effects or without a valid selection.
    if (index < 0 || index >= int(effects.size())) return;
    const Processor* effect = effects[size_t(index)];
    // Keeps the low six bits for the effect and leaves bit 6 as the off flag. Index 5 is sent as 5
    // when the slot is enabled and as 0x45 when it is not.
    const int nuxIndex = effect->nuxIndex() & 0x3F;
    send(NuxMessages::controlChange(effect->midiCCEnableValue(),
                                    preset->slotEnabled(slot) ? nuxIndex : nuxIndex | 0x40));
}

void PlugProCommunication::sendSlotOrder() {
    if (!isConnected()) return;
    Preset* preset = device().currentPreset();
    if (!preset) return;
    std::vector<int> ids;
    for (int slot = 0; slot < device().effectsChainLength(); ++slot) {
        const NuxFXID id = preset->getFXIDFromSlot(slot);
        // Slots whose id the device does not know are left out, so the count in the packet can be
        // lower than the chain length.
        if (device().getProcessorInfoByFXID(id)) ids.push_back(id.toInt());
    }
    send(NuxMessages::proSetEffectsOrder(ids));
    // Starts the period in which onEffectsOrder ignores replies, so an answer that arrives right
    // after this packet cannot replace the order just sent.
    _lastSlotOrderTime = Scheduler::instance().nowMs();
}

void PlugProCommunication::sendActiveChannels(const std::vector<bool>& active) {
    if (!isConnected()) return;
    send(NuxMessages::proActiveChannels(active));
}

// The tempo travels in the full drum message, so the other drum settings are repeated from the
// configuration and should be current. Tone values the model does not keep are sent as 50. The
// stored tempo is not changed here.
void PlugProCommunication::sendDrumsTempo(double tempo) {
    if (!isConnected()) return;
    auto& cfg = configuration();
    const DrumToneRecord tone = cfg.drumToneRecord();
    send(NuxMessages::proSetDrums(cfg.drumsEnabled, cfg.selectedDrumStyle, cfg.drumsVolume,
                                  tone.bass ? *tone.bass : 50.0, tone.middle ? *tone.middle : 50.0,
                                  tone.treble ? *tone.treble : 50.0, tempo));
}

const std::vector<int>& PlugProCommunication::oneShotControlChanges() const {
    // These numbers carry commands, not levels: undo sent twice means two actions. The list is
    // static, so the returned reference stays valid.
    static const std::vector<int> oneShots{NuxCC::proLooper, NuxCC::storeOrReset};
    return oneShots;
}

DeviceCommunication::Packet PlugProCommunication::channelChangeMessage(int channel) const {
    return NuxMessages::programChange(channel);
}

DeviceCommunication::Packet PlugProCommunication::storePresetMessage(int channel) const {
    return NuxMessages::proStorePreset(channel);
}

void PlugProCommunication::sendPresetsReset() {
    // Clears the counts before the reset goes out, so that presets and names are counted from zero
    // afterwards.
    resetReceptionCounters();
    send(NuxMessages::proResetPresets());
}

DeviceCommunication::Packet PlugProCommunication::drumsEnabledMessage(bool on) const {
    return NuxMessages::proDrumsEnabled(on);
}

DeviceCommunication::Packet PlugProCommunication::drumsStyleMessage(int style) const {
    return NuxMessages::proDrumsStyle(style);
}

DeviceCommunication::Packet PlugProCommunication::drumsLevelMessage(double level) const {
    return NuxMessages::proDrumsLevel(level);
}

void PlugProCommunication::sendChannelVolume(int value) {
    if (!isConnected()) return;
    send(NuxMessages::proChannelVolume(value));
}

// ---- cabinet names, chain order, change notices, channel volume ---------------------------

void PlugProCommunication::applyIRName(const QByteArray& b) {
    std::vector<int> r;
    // Skips the framing and the command byte, since decodeIRName expects the data from the
    // sub-command on.
    for (int i = 7; i < b.size(); ++i) r.push_back(at(b, i));
    const std::optional<plug_pro_reply::IRName> ir = plug_pro_reply::decodeIRName(r);
    if (!ir) return;
    if (!ir->active) {
        debugPrint(QStringLiteral("IR %1, active: false}").arg(ir->position));
        return;
    }
    debugPrint(QStringLiteral("IR %1, active: true, name: %2").arg(ir->position).arg(ir->name));
    // An active slot without a name keeps the name its cabinet already has.
    if (ir->name.isEmpty()) return;
    // Every channel preset of the kind holds the user cabinets: the MkII presets too.
    for (const auto& preset : device().presets()) {
        const std::vector<Processor*> cabinets = preset->cabinetList();
        // Cabinet lists may differ in length between presets; one too short for this position is
        // skipped and the rest are still updated.
        if (ir->position < 0 || size_t(ir->position) >= cabinets.size()) continue;
        // A factory cabinet at that position keeps its name.
        cabinets[size_t(ir->position)]->setReportedName(ir->name);
    }
    host().forceNotifyListeners();
}

// True stops the reply here, false makes onSysEx pass it on. A reply inside the waiting period
// counts as handled although nothing is changed.
bool PlugProCommunication::onEffectsOrder(const QByteArray& b) {
    if (Scheduler::instance().nowMs() - _lastSlotOrderTime < slotOrderIgnoreMs) {
        debugPrint(QStringLiteral("Ignoring the chain order reply right after sending one"));
        return true;
    }
    // r = [2, count, id..., 0x80, 0xF7] from position 7.
    const QByteArray r = b.mid(7);
    if (r.size() < 2 || at(r, 0) != 2) return false;
    const int count = at(r, 1);
    // The ids lie at r[2] to r[1 + count]; a count of 3 needs r[2], r[3] and r[4]. A count larger
    // than the reply fails here, before the loop reads past the end.
    if (!dataBytes(r, 2, 2 + count)) {
        debugPrint(QStringLiteral("Ignoring a chain order reply with fewer ids than its count"));
        return false;
    }
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) ids.push_back(at(r, 2 + i));
    Preset* preset = device().currentPreset();
    if (!preset || !device().effectsReorderable()) return false;
    // setChain has the last word: on false no listener is told and the reply is passed on.
    if (!preset->setChain(ids)) {
        debugPrint(QStringLiteral("Ignoring a chain order that is not a permutation of 1..9"));
        return false;
    }
    host().forceNotifyListeners();
    return true;
}

// A notice carries no values, only at byte 8 the command whose data changed. The data is requested
// here and arrives later in onEffectsOrder or onDrumSettings; notices about other commands are
// ignored.
void PlugProCommunication::onChangeNotice(const QByteArray& b) {
    if (b.size() < 9 || at(b, 7) != 2) return;
    switch (at(b, 8)) {
        case SX::effectsOrder:
            send(NuxMessages::proRequestEffectsOrder());
            break;
        case SX::drums:
            send(NuxMessages::proRequestDrumData());
            break;
        default:
            break;
    }
}

void PlugProCommunication::onChannelVolume(int value) {
    // The Rodu Vod presets and the MkII presets keep a channel volume.
    Preset* preset = device().currentPreset();
    // Without a current preset there is nothing to store the volume in, so the value is dropped.
    if (!preset) return;
    preset->setVolumeRaw(value);
    host().forceNotifyListeners();
}

// ---- tuner and looper ----------------------------------------------------------------------

TunerData* PlugProCommunication::tunerDataRecord() const {
    return configuration().tunerRecord();
}

LooperData* PlugProCommunication::looperDataRecord() const {
    return configuration().looperRecord();
}

void PlugProCommunication::notifyTunerListeners() {
    // tuner() may be null, in which case there is nobody to tell.
    if (Tuner* tuner = device().tuner()) tuner->notifyTunerListeners();
}

void PlugProCommunication::notifyLooperListeners() {
    // Only the models with a looper have looper listeners.
    if (Looper* looper = device().looper()) looper->notifyLooperListeners();
}

void PlugProCommunication::onTunerSettings(const QByteArray& b) {
    // r = [2, on, mode, reference, mute, ...]
    const QByteArray r = b.mid(7);
    TunerData* tuner = tunerDataRecord();
    // The highest index read is r[4], so five bytes must be present. A null record means that the
    // model keeps no tuner data.
    if (!tuner || r.isEmpty() || at(r, 0) != 2 || !dataBytes(r, 0, 5)) {
        debugPrint(QStringLiteral("Ignoring tuner settings reply"));
        return;
    }
    // A mode number that getByMode does not know falls back to chromatic, so tunerMode always
    // holds a valid mode.
    tuner->tunerMode = TunerMode::getByMode(at(r, 2)).value_or(TunerMode::chromatic);
    tuner->referencePitch = at(r, 3);
    tuner->muted = at(r, 4) == 1;
    notifyTunerListeners();
}

void PlugProCommunication::onTunerControlChange(int cc, int value) {
    // The numbers come from a virtual method, which lets LiteMk2Communication reuse this code with
    // 112 to 115. A number matching none of the fields below changes no data, but the listeners
    // are still notified.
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
// One byte holds two states: 0x21 gives loopState 1 from the low four bits and loopUndoState 2
// from bits 4 and 5. Bit 6 is ignored.
void applyLooperState(LooperData& looper, int s) {
    looper.loopState = s & 0x0F;
    looper.loopUndoState = (s >> 4) & 0x03;
}
}  // namespace

void PlugProCommunication::onLooperControlChange(int cc, int value) {
    LooperData* looper = looperDataRecord();
    if (!looper) return;
    // 81, 80 and 107 are NuxCC::proLooper, proLooperLevel and proLooperAutoRecord; a change there
    // has to be made here as well.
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
    // The state byte has the same layout as the value of control change 81, so both paths share
    // one decoder.
    applyLooperState(*looper, at(r, 2));
    looper->loopRecordMode = at(r, 3);
    notifyLooperListeners();
}

void PlugProCommunication::onEQGroup(const QByteArray& b, std::optional<EQReplyCallback>& pending) {
    // The sub-command at byte 7 must be 2, the mark of a reply; anything else leaves the callback
    // waiting.
    if (b.size() < 8 || at(b, 7) != 2) return;
    if (!pending) {
        debugPrint(QStringLiteral("Dropping an EQ reply nobody asked for"));
        return;
    }
    // The waiting page is told once; a reply it causes itself finds nothing pending.
    const EQReplyCallback callback = std::move(*pending);
    // Moving from an optional does not empty it, so the reset is needed. It has to come before the
    // call, or it would wipe a new request that the callback makes itself.
    pending.reset();
    std::vector<int> bytes;
    // Starts after byte 8 and runs to the end of the packet, so the callback also gets the closing
    // bytes.
    for (int i = 9; i < b.size(); ++i) bytes.push_back(at(b, i));
    if (callback) callback(bytes);
}

// ---- device settings -----------------------------------------------------------------------

void PlugProCommunication::sendIfConnected(const Packet& packet) {
    // Without a connection the packet is dropped, not kept for later.
    if (isConnected()) send(packet);
}

void PlugProCommunication::setUsbAudioMode(int mode) {
    sendIfConnected(NuxMessages::proUsbAudioMode(mode));
}
// Input means the recording level here and output the playback level, as the two builders show.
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
// Selecting a group is a control change, while saving it is a preset command in a system exclusive
// message; setBTEq alone does not save.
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
    // The numeric value of the enum picks the control, so bass, middle and treble have to stay 0,
    // 1 and 2.
    sendIfConnected(NuxMessages::proDrumsTone(int(control), value));
}

namespace {
// A newer request takes the place of one not answered yet; the earlier waiter is told
// there is no data instead of waiting for ever.
void replacePending(std::optional<PlugProCommunication::EQReplyCallback>& pending,
                    PlugProCommunication::EQReplyCallback next) {
    // The new callback is already in place when the earlier one is called, so the slot is in order
    // even if that call leads back here.
    std::optional<PlugProCommunication::EQReplyCallback> earlier =
        std::exchange(pending, std::move(next));
    // An empty list means no data, so callbacks must accept one. An empty std::function is
    // skipped, since calling it would throw.
    if (earlier && *earlier) (*earlier)({});
}
}  // namespace

void PlugProCommunication::requestBTEQData(int group, EQReplyCallback onReply) {
    // Without a connection onReply is neither kept nor called, so the caller must not wait for it.
    if (!isConnected()) return;
    send(NuxMessages::proRequestBTEQ(group));
    // There is one waiting place per equalizer, not per group: asking for group 2 before group 1
    // has answered ends the wait for group 1.
    replacePending(_pendingBTEQ, std::move(onReply));
}

void PlugProCommunication::requestSpeakerEQData(int group, EQReplyCallback onReply) {
    if (!isConnected()) return;
    send(NuxMessages::proRequestSpeakerEQ(group));
    // Kept apart from the Bluetooth callback, so both equalizers can be waiting at the same time.
    replacePending(_pendingSpeakerEQ, std::move(onReply));
}

void PlugProCommunication::tunerSetSettings(bool tunerOn) {
    const TunerData* tuner = tunerDataRecord();
    if (!tuner || !isConnected()) return;
    // The message sets all tuner values at once. Only the on flag comes from the caller; mode,
    // reference pitch and mute are repeated from the record, so they should have been read or set
    // before.
    send(NuxMessages::proSetTunerSettings(tunerOn, tuner->tunerMode.mode(), tuner->referencePitch,
                                          tuner->muted));
}

void PlugProCommunication::requestTunerSettings() {
    // The answer comes back through onTunerSettings, which fills the record that tunerSetSettings
    // sends from.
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
    // The amplifier reports the same setting on this control number, and onLooperControlChange
    // stores it as loopRecordMode.
    sendIfConnected(NuxMessages::proLooperAutoRecord(autoRecord));
}
void PlugProCommunication::looperVolume(int v) {
    sendIfConnected(NuxMessages::proLooperLevel(v));
}
void PlugProCommunication::requestLooperSettings() {
    // The answer arrives in onLooperSettings; this call itself changes no looper data.
    sendIfConnected(NuxMessages::proRequestLooperSettings());
}
