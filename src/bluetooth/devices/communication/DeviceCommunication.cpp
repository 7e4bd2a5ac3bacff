/*
 * Builds the legacy family's messages through NuxMessages, hands them to the host for sending, and
 * keeps the bookkeeping that protocol kinds share while reading presets. Slot and drum sends do
 * nothing without a connection; slot sends read the current preset at the moment of the call. On
 * the receiving side a kind feeds numbered pieces to addPresetPiece and, once one completes a
 * preset, may count the channel with countPresetReceived. The step counter, the record of channels
 * seen and the mark of a channel read while current live from call to call, so resets must clear
 * them before a new load counts on them.
 */
#include "bluetooth/devices/communication/DeviceCommunication.h"

#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/NuxDeviceHost.h"
#include "bluetooth/devices/communication/NuxMessages.h"
#include "bluetooth/devices/communication/NuxProtocol.h"
#include "bluetooth/devices/effects/Processor.h"
#include "bluetooth/devices/presets/Preset.h"
#include "utilities/DebugPrint.h"

DeviceCommunication::DeviceCommunication(NuxDevice& device, NuxDeviceConfiguration& configuration)
    : _device(device), _configuration(configuration) {}

DeviceCommunication::~DeviceCommunication() = default;

// Dereferences the model's host pointer, so the model needs a host before anything here sends or
// asks about the connection.
NuxDeviceHost& DeviceCommunication::host() const {
    return *_device.host();
}

bool DeviceCommunication::isConnected() const {
    return host().isConnected();
}

void DeviceCommunication::send(const Packet& packet) const {
    host().sendBLEData(packet);
}

// A packet of two bytes or fewer is header only and has nothing for the model.
void DeviceCommunication::passOn(const QByteArray& packet) const {
    if (packet.size() <= 2) return;
    _device.onDataReceived(packet.mid(2));
}

void DeviceCommunication::connectionStepReady() {
    if (isConnectionReady()) return;
    // The step is counted before the host is told, so a host that reads connectionStep() in its
    // callback already sees the next one.
    ++_connectionStep;
    host().onConnectionStepReady();
}

DeviceCommunication::Packet DeviceCommunication::createPCMessage(int program) {
    return NuxMessages::programChange(program);
}

DeviceCommunication::Packet DeviceCommunication::createSysExMessage(
    int command, const std::vector<int>& data) const {
    return NuxMessages::sysEx(_device.productVID(), command, data);
}

DeviceCommunication::Packet DeviceCommunication::createSysExMessagePro(
    int command, int subCommand, const std::vector<int>& data) {
    return NuxMessages::sysExPro(command, subCommand, data);
}

DeviceCommunication::Packet DeviceCommunication::requestPresetByIndex(int channel) const {
    return NuxMessages::legacyRequestPreset(_device.productVID(), channel);
}

// The control number comes from the effect selected in the slot, while the value is the caller's.
// A selected index outside the slot's effect list, as with an empty slot, sends nothing.
void DeviceCommunication::sendSlotEffect(int slot, int value) {
    if (!isConnected()) return;
    Preset* preset = _device.currentPreset();
    if (!preset) return;
    const auto& effects = preset->getEffectsForSlot(slot);
    const int index = preset->getSelectedEffectForSlot(slot);
    if (index < 0 || index >= int(effects.size())) return;
    send(NuxMessages::controlChange(effects[size_t(index)]->midiCCSelectionValue(), value));
}

// Sends the state the preset holds now, so the preset must be switched before this is called.
void DeviceCommunication::sendSlotEnabledState(int slot) {
    if (!isConnected()) return;
    Preset* preset = _device.currentPreset();
    if (!preset) return;
    const auto& effects = preset->getEffectsForSlot(slot);
    const int index = preset->getSelectedEffectForSlot(slot);
    if (index < 0 || index >= int(effects.size())) return;
    send(NuxMessages::controlChange(effects[size_t(index)]->midiCCEnableValue(),
                                    preset->slotEnabled(slot) ? 127 : 0));
}

void DeviceCommunication::sendDrumsTempo(double tempo) {
    if (!isConnected()) return;
    // The packets go out in list order, because an NRPN write has to select its parameter before
    // the data entry that sets it.
    for (const Packet& p : NuxMessages::drumsTempoNRPN(tempo)) send(p);
}

const std::vector<int>& DeviceCommunication::oneShotControlChanges() const {
    // CC 81 is the legacy kinds' master level, a value that must merge; the store and
    // reset control change is a command. The four control changes of the drum tempo's
    // parameter-number write are one message: merged one by one they would send half a
    // group, or fold the two tempos of a style change into one.
    static const std::vector<int> oneShots{NuxCC::storeOrReset, NuxCC::nrpnLsb, NuxCC::nrpnMsb,
                                           NuxCC::dataEntryMsb, NuxCC::dataEntryLsb};
    return oneShots;
}

DeviceCommunication::Packet DeviceCommunication::channelChangeMessage(int channel) const {
    return NuxMessages::controlChange(_device.channelChangeCC(), channel);
}

// The legacy store message takes no channel, so the argument matters only to a kind that overrides
// this.
DeviceCommunication::Packet DeviceCommunication::storePresetMessage(int /*channel*/) const {
    return NuxMessages::legacyStorePreset();
}

void DeviceCommunication::sendPresetsReset() {
    send(NuxMessages::legacyResetPresets());
    // Every channel is read again as the reset left it, which the amplifier keeps.
    forgetPresetReadWhileCurrent();
    // Virtual: a kind may also change how it asks for the presets that follow, as the Lite kind
    // does.
    onPresetsReset();
}

DeviceCommunication::Packet DeviceCommunication::drumsEnabledMessage(bool on) const {
    return NuxMessages::legacyDrumsEnabled(on);
}

DeviceCommunication::Packet DeviceCommunication::drumsStyleMessage(int style) const {
    return NuxMessages::legacyDrumsStyle(style);
}

DeviceCommunication::Packet DeviceCommunication::drumsLevelMessage(double level) const {
    return NuxMessages::legacyDrumsLevel(level);
}

void DeviceCommunication::requestBatteryStatus() {
    if (!_device.batterySupported()) return;
    send(NuxMessages::legacyBatteryRequest(_device.productVID()));
}

// The mark works once. With channel 2 marked, a switch to 0 leaves the mark in place, and the next
// switch to 2 clears it and schedules one new request.
void DeviceCommunication::onChannelSelected(int channel) {
    if (channel != _readWhileCurrent || !isConnected()) return;
    _readWhileCurrent = -1;
    _reread = Scheduler::instance().singleShot(0, [this, channel] {
        // Checked again because the connection or the selection may have changed by the time the
        // timer fires.
        if (isConnected() && _device.selectedChannel() == channel)
            send(requestPresetByIndex(channel));
    });
}

// Drops both the mark and a request already scheduled from it.
void DeviceCommunication::forgetPresetReadWhileCurrent() {
    _readWhileCurrent = -1;
    _reread.cancel();
}

// The low four bits of pieceByte are the piece number from 0, the high four the number of pieces.
// 0x31 is the second piece of three; 0x33 is refused, as piece 3 lies outside 0..2. False means
// either ignored or still waiting for more pieces.
bool DeviceCommunication::addPresetPiece(int channel, int pieceByte, const QByteArray& payload) {
    Preset* preset = _device.getPreset(channel);
    if (!preset) {
        debugPrint(QStringLiteral("Ignoring preset piece for channel %1: the model has %2 channels")
                       .arg(channel)
                       .arg(_device.channelCount()));
        return false;
    }
    const int piece = pieceByte & 0x0F;
    const int pieces = (pieceByte >> 4) & 0x0F;
    debugPrint(
        QStringLiteral("preset %1, piece %2 of %3").arg(channel + 1).arg(piece + 1).arg(pieces));
    if (pieces == 0 || piece >= pieces) {
        debugPrint(QStringLiteral("Ignoring preset piece %1 of %2").arg(piece + 1).arg(pieces));
        return false;
    }
    // Only piece 0 resets the preset's collected data, and it must do so before it is added
    // itself; later pieces build on it.
    if (piece == 0) preset->resetNuxData();
    preset->addNuxPayloadPiece(NuxData(payload.begin(), payload.end()), piece, pieces);
    if (!preset->payloadPiecesReady()) return false;
    preset->setupPresetFromNuxData();
    return true;
}

bool DeviceCommunication::countPresetReceived(int channel) {
    if (channel < 0) return false;
    // The record grows on demand: channel 4 on an empty record makes five entries, the first four
    // still unseen. Negative channels are turned away above, as they would become huge indexes.
    if (_presetsSeen.size() <= size_t(channel)) _presetsSeen.resize(size_t(channel) + 1, false);
    if (_presetsSeen[size_t(channel)]) {
        debugPrint(QStringLiteral("Preset %1 arrived again; counted once").arg(channel + 1));
        return false;
    }
    _presetsSeen[size_t(channel)] = true;
    ++_presetsReceived;
    return true;
}
