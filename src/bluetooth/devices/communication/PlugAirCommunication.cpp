/*
 * Runs the legacy exchange with the amplifier. Each connection step starts with one request;
 * onDataReceive sorts the answers by status byte and byte 3, and the chosen handler checks the
 * reply, stores it and completes the step if that step is the current one. Presets arrive in
 * pieces, and a finished channel triggers the request for the next until the device's channel
 * count is reached.
 */
#include "bluetooth/devices/communication/PlugAirCommunication.h"

#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/NuxDeviceHost.h"
#include "bluetooth/devices/NuxMightyPlugConfiguration.h"
#include "bluetooth/devices/communication/NuxMessages.h"
#include "bluetooth/devices/communication/NuxProtocol.h"
#include "platform/PrefKeys.h"
#include "platform/SharedPrefs.h"
#include "utilities/DebugPrint.h"

namespace {

// A plain char may be signed, in which case 0xF0 would read as -16 and match none of the
// comparisons below.
int at(const QByteArray& b, int i) {
    return quint8(b[i]);
}

// MIDI data bytes (0..127) at every position from `from` up to `to`: a reply cut short
// would otherwise have its closing 0x80 0xF7 read as values.
bool dataBytes(const QByteArray& b, int from, int to) {
    // Both ends are included: dataBytes(b, 4, 17) tests fourteen bytes.
    for (int i = from; i <= to; ++i)
        if (i >= b.size() || at(b, i) > 0x7F) return false;
    return true;
}

}  // namespace

DeviceCommunication::Packet PlugAirCommunication::createFirmwareMessage() const {
    return NuxMessages::legacyFirmwareRequest(device().productVID());
}

void PlugAirCommunication::performNextConnectionStep() {
    switch (connectionStep()) {
        case NuxStep::airPresets:
            // Progress is measured by presetsReceived(), so the count is cleared before the first
            // request.
            resetPresetsReceived();
            send(requestPresetByIndex(0));
            break;
        case NuxStep::airState:
            send(NuxMessages::legacyRequestState(device().productVID()));
            break;
        case NuxStep::airUsb:
            send(NuxMessages::legacyUsbConfigRequest(device().productVID()));
            break;
        default:
            break;
    }
}

void PlugAirCommunication::onDataReceive(const QByteArray& b) {
    const int n = int(b.size());
    // Byte 3 is read below, so at least four bytes are needed; shorter packets are dropped without
    // being passed on.
    if (n <= 3) return;
    if ((at(b, 2) & 0xF0) != 0xF0) {
        passOn(b);
        return;
    }
    switch (at(b, 3)) {
        case 0:
            // Byte 8 names the reply: 0x10 is the firmware reply, whatever follows it, so a
            // firmware number of 5 followed by 0x43 is not read as a USB configuration.
            if (n > 8 && at(b, 8) == 0x10) {
                // An accepted firmware reply stops here; a rejected one is passed on.
                if (!onFirmwareReply(b)) passOn(b);
            } else if (n > 10 && at(b, 9) == 5 && at(b, 10) == 0x43) {
                onUsbConfiguration(b);
                passOn(b);
            } else {
                passOn(b);
            }
            break;
        case 7:
            onPresetPiece(b);
            break;
        case 23:
            onStateReply(b);
            passOn(b);
            break;
        default:
            passOn(b);
            break;
    }
}

bool PlugAirCommunication::onFirmwareReply(const QByteArray& b) {
    if (b.size() != 12 || at(b, 8) != 0x10) {
        debugPrint(QStringLiteral("Ignoring firmware reply of %1 bytes").arg(b.size()));
        return false;
    }
    // The version is set before productVersion() is read and the host is told, so anything derived
    // from it is up to date.
    device().setFirmwareVersion(at(b, 9));
    SharedPrefs::instance().setInt(PrefKeys::deviceVersion, device().productVersion());
    host().onFirmwareVersionReady();
    return true;
}

void PlugAirCommunication::onPresetPiece(const QByteArray& b) {
    // a = packet from position 2: [0xF0, 7, channel, pieces << 4 | piece, 12 payload bytes, ...]
    if (b.size() < 18 || !dataBytes(b, 4, 17)) {
        debugPrint(QStringLiteral("Ignoring short preset piece of %1 bytes").arg(b.size()));
        return;
    }
    const int channel = at(b, 4);
    // Byte 5 packs two numbers: 0x31 means 3 pieces, piece 1. Nothing below runs until
    // addPresetPiece returns true.
    if (!addPresetPiece(channel, at(b, 5), b.mid(6, 12))) return;
    // A channel read again later (after a store, after a switch) redraws what shows it.
    if (device().presetsReady()) {
        host().forceNotifyListeners();
        return;
    }
    if (!countPresetReceived(channel)) return;
    if (presetsReceived() >= device().channelCount()) {
        device().onPresetsReady();
        // A late reply must not complete some other step, hence the comparison.
        if (connectionStep() == NuxStep::airPresets) connectionStepReady();
    } else {
        // The next request waits for this channel to be complete, so the presets are read one
        // after another.
        send(requestPresetByIndex(channel + 1));
    }
}

// Position 0 of a is position 2 of b, so a[4], a[10] and a[12] are b[6], b[12] and b[14]. A
// 15-byte reply still fails, because its last byte, b[14], must be 0xF7 and is then no data byte.
void PlugAirCommunication::onStateReply(const QByteArray& b) {
    // a[4] channel, a[10] Bluetooth EQ, a[12] eco mode; the reply ends with 0xF7.
    if (b.size() < 15 || at(b, int(b.size()) - 1) != 0xF7 || !dataBytes(b, 6, 6) ||
        !dataBytes(b, 12, 12) || !dataBytes(b, 14, 14)) {
        debugPrint(QStringLiteral("Ignoring incomplete channel state reply"));
        return;
    }
    const int channel = at(b, 6);
    if (channel < device().channelCount())
        device().setSelectedChannel(channel, false, false, false);
    else
        debugPrint(QStringLiteral("Ignoring reported channel %1").arg(channel));
    // An unknown channel does not end the handler: the settings are still stored and the step
    // still completes. The cast requires that a device using this protocol has a
    // NuxMightyPlugConfiguration.
    auto& cfg = static_cast<NuxMightyPlugConfiguration&>(configuration());
    cfg.btEq = at(b, 12);
    cfg.ecoMode = at(b, 14) != 0;
    if (connectionStep() == NuxStep::airState) connectionStepReady();
}

// As in onStateReply, a[9] is b[11]. A short reply leaves the settings alone and the step open.
void PlugAirCommunication::onUsbConfiguration(const QByteArray& b) {
    // a[9] mode, a[10] input level, a[11] output level.
    if (!dataBytes(b, 11, 13)) {
        debugPrint(QStringLiteral("Ignoring short USB configuration reply"));
        return;
    }
    auto& cfg = static_cast<NuxMightyPlugConfiguration&>(configuration());
    cfg.usbMode = at(b, 11);
    cfg.usbInputVolume = at(b, 12);
    cfg.usbOutputVolume = at(b, 13);
    if (connectionStep() == NuxStep::airUsb) connectionStepReady();
}

void PlugAirCommunication::setEcoMode(bool on) {
    send(NuxMessages::legacyEcoMode(device().productVID(), on));
}

void PlugAirCommunication::setBTEq(int eq) {
    send(NuxMessages::legacySelectBTEq(device().productVID(), eq));
}

void PlugAirCommunication::setUsbAudioMode(int mode) {
    send(NuxMessages::legacyUsbAudioMode(mode));
}

void PlugAirCommunication::setUsbInputVolume(int volume) {
    send(NuxMessages::legacyUsbInputLevel(volume));
}

void PlugAirCommunication::setUsbOutputVolume(int volume) {
    send(NuxMessages::legacyUsbOutputLevel(volume));
}
