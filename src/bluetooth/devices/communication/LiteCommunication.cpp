#include "bluetooth/devices/communication/LiteCommunication.h"

#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "utilities/DebugPrint.h"

namespace {
int at(const QByteArray& b, int i) {
    return quint8(b[i]);
}
}  // namespace

LiteCommunication::~LiteCommunication() {
    _requestTimer.cancel();
}

void LiteCommunication::performNextConnectionStep() {
    if (connectionStep() == 0) {
        resetPresetsReceived();
        requestAllPresets();
    }
    connectionStepReady();
}

void LiteCommunication::requestAllPresets() {
    _requestTimer.cancel();
    requestFrom(0);
}

void LiteCommunication::requestFrom(int channel) {
    if (channel >= device().channelCount()) return;
    send(requestPresetByIndex(channel));
    _requestTimer = Scheduler::instance().singleShot(presetRequestSpacingMs,
                                                     [this, channel] { requestFrom(channel + 1); });
}

void LiteCommunication::onDisconnect() {
    _requestTimer.cancel();
    DeviceCommunication::onDisconnect();
}

void LiteCommunication::onDataReceive(const QByteArray& b) {
    if (b.size() <= 2) return;
    if (b.size() > 3 && (at(b, 2) & 0xF0) == 0xF0 && at(b, 3) == 7) {
        onPresetPiece(b.mid(2));
        return;
    }
    passOn(b);
}

void LiteCommunication::onPresetPiece(const QByteArray& a) {
    // [0xF0, 7, channel, pieces << 4 | piece, payload..., 0x80, 0xF7]
    if (a.size() < 6) {
        debugPrint(QStringLiteral("Ignoring short preset piece of %1 bytes").arg(a.size()));
        return;
    }
    QStringList shown;
    for (char c : a) shown << QString::number(quint8(c));
    const int channel = at(a, 2);
    const bool complete = addPresetPiece(channel, at(a, 3), a.mid(4, a.size() - 6));
    debugPrint(QLatin1Char('[') + shown.join(QStringLiteral(", ")) + QLatin1Char(']'));
    if (!complete) return;
    if (!device().presetsReady() && countPresetReceived(channel) &&
        presetsReceived() == device().channelCount())
        device().onPresetsReady();
    deviceControl().forceNotifyListeners();
}
