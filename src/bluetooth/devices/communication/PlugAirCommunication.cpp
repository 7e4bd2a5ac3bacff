#include "bluetooth/devices/communication/PlugAirCommunication.h"

#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/NuxMightyPlugConfiguration.h"
#include "bluetooth/devices/communication/NuxMessages.h"
#include "platform/SharedPrefs.h"
#include "utilities/DebugPrint.h"

namespace {
int at(const QByteArray& b, int i) {
    return quint8(b[i]);
}
}  // namespace

DeviceCommunication::Packet PlugAirCommunication::createFirmwareMessage() const {
    return NuxMessages::legacyFirmwareRequest(device().productVID());
}

void PlugAirCommunication::performNextConnectionStep() {
    switch (connectionStep()) {
        case 0:
            resetPresetsReceived();
            send(requestPresetByIndex(0));
            break;
        case 1:
            send(NuxMessages::legacyRequestState(device().productVID()));
            break;
        case 2:
            send(NuxMessages::legacyUsbConfigRequest(device().productVID()));
            break;
        default:
            break;
    }
}

void PlugAirCommunication::onDataReceive(const QByteArray& b) {
    const int n = int(b.size());
    if (n <= 3) return;
    if ((at(b, 2) & 0xF0) != 0xF0) {
        passOn(b);
        return;
    }
    switch (at(b, 3)) {
        case 0:
            if (n > 10 && at(b, 9) == 5 && at(b, 10) == 0x43) {
                onUsbConfiguration(b);
                passOn(b);
            } else if (!onFirmwareReply(b)) {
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
    if (b.size() != 12 || at(b, 8) != 0x10) return false;
    device().setFirmwareVersion(at(b, 9));
    SharedPrefs::instance().setInt(QStringLiteral("deviceVersion"), device().productVersion());
    deviceControl().onFirmwareVersionReady();
    return true;
}

void PlugAirCommunication::onPresetPiece(const QByteArray& b) {
    // a = packet from position 2: [0xF0, 7, channel, pieces << 4 | piece, 12 payload bytes, ...]
    if (b.size() < 18) {
        debugPrint(QStringLiteral("Ignoring short preset piece of %1 bytes").arg(b.size()));
        return;
    }
    const int channel = at(b, 4);
    if (!addPresetPiece(channel, at(b, 5), b.mid(6, 12))) return;
    if (device().presetsReady()) return;
    if (!countPresetReceived(channel)) return;
    if (presetsReceived() >= device().channelCount()) {
        device().onPresetsReady();
        if (connectionStep() == 0) connectionStepReady();
    } else {
        send(requestPresetByIndex(channel + 1));
    }
}

void PlugAirCommunication::onStateReply(const QByteArray& b) {
    // a[4] channel, a[10] Bluetooth EQ, a[12] eco mode; the reply ends with 0xF7.
    if (b.size() < 15 || at(b, int(b.size()) - 1) != 0xF7) {
        debugPrint(QStringLiteral("Ignoring incomplete channel state reply"));
        return;
    }
    const int channel = at(b, 6);
    if (channel < device().channelCount())
        device().setSelectedChannel(channel, false, false, false);
    else
        debugPrint(QStringLiteral("Ignoring reported channel %1").arg(channel));
    auto& cfg = static_cast<NuxMightyPlugConfiguration&>(configuration());
    cfg.btEq = at(b, 12);
    cfg.ecoMode = at(b, 14) != 0;
    if (connectionStep() == 1) connectionStepReady();
}

void PlugAirCommunication::onUsbConfiguration(const QByteArray& b) {
    // a[9] mode, a[10] input level, a[11] output level.
    if (b.size() < 14) {
        debugPrint(QStringLiteral("Ignoring short USB configuration reply"));
        return;
    }
    auto& cfg = static_cast<NuxMightyPlugConfiguration&>(configuration());
    cfg.usbMode = at(b, 11);
    cfg.usbInputVolume = at(b, 12);
    cfg.usbOutputVolume = at(b, 13);
    if (connectionStep() == 2) connectionStepReady();
}
