/*
 * Reads the channel presets in one of two ways and sorts what the amplifier sends. On connecting,
 * a timer sends one request after another without waiting for replies; after a preset reset, each
 * newly counted channel triggers the request for the next. _chainRequests tells the two apart, and
 * starting one way ends the other. Preset pieces are collected here until every channel has been
 * counted and the model is told; other packets go to the model.
 */
#include "bluetooth/devices/communication/LiteCommunication.h"

#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/NuxDeviceHost.h"
#include "utilities/DebugPrint.h"

namespace {
// The cast keeps bytes above 127 positive where char is signed: 0xF0 would otherwise read as -16.
// Callers check the size first.
int at(const QByteArray& b, int i) {
    return quint8(b[i]);
}
}  // namespace

LiteCommunication::~LiteCommunication() {
    // The pending callback holds this object's pointer, so it must not outlive it.
    _requestTimer.cancel();
}

void LiteCommunication::performNextConnectionStep() {
    if (connectionStep() == 0) {
        // Cleared before the first request, so that every reply counts towards the new load.
        resetPresetsReceived();
        requestAllPresets();
    }
    connectionStepReady();
}

void LiteCommunication::requestAllPresets() {
    _requestTimer.cancel();
    // Left on, replies would ask for channels the timer asks for as well.
    _chainRequests = false;
    requestFrom(0);
}

void LiteCommunication::onPresetsReset() {
    DeviceCommunication::onPresetsReset();
    _requestTimer.cancel();
    _chainRequests = true;
}

// With three channels the requests leave at about 0, 80 and 160 ms, and the call for channel 3
// ends the run.
void LiteCommunication::requestFrom(int channel) {
    if (channel >= device().channelCount()) return;
    send(requestPresetByIndex(channel));
    _requestTimer = Scheduler::instance().singleShot(presetRequestSpacingMs,
                                                     [this, channel] { requestFrom(channel + 1); });
}

void LiteCommunication::onDisconnect() {
    _requestTimer.cancel();
    // The next connection then starts with the timed run, whatever was under way.
    _chainRequests = false;
    DeviceCommunication::onDisconnect();
}

void LiteCommunication::onDataReceive(const QByteArray& b) {
    if (b.size() <= 2) return;
    // Byte 3 may be read only when the size exceeds 3. passOn gets the whole packet because it
    // strips the two header bytes itself.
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
    // Four bytes lead and two close the message, so 18 bytes carry a payload of 12.
    const bool complete = addPresetPiece(channel, at(a, 3), a.mid(4, a.size() - 6));
    debugPrint(QLatin1Char('[') + shown.join(QStringLiteral(", ")) + QLatin1Char(']'));
    if (!complete) return;
    // Once the presets are ready, a further dump, such as a reread after a channel switch, still
    // rebuilds its preset and notifies listeners but is not counted.
    if (!device().presetsReady() && countPresetReceived(channel)) {
        if (presetsReceived() == device().channelCount())
            device().onPresetsReady();
        else if (_chainRequests && channel + 1 < device().channelCount())
            send(requestPresetByIndex(channel + 1));
    }
    host().forceNotifyListeners();
}

void LiteCommunication::fillTestData() {
    // Payloads of channels 0 to 7, three pieces of 12 bytes each.
    static const int kTestData[8][3][12] = {
        {{0, 0, 0, 50, 0, 20, 41, 40, 30, 55, 0, 2},
         {52, 24, 2, 0, 0, 50, 1, 12, 1, 0, 30, 50},
         {20, 1, 3, 116, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{0, 0, 0, 50, 1, 70, 23, 30, 30, 20, 0, 1},
         {78, 41, 100, 0, 0, 50, 39, 19, 1, 0, 28, 50},
         {35, 1, 3, 116, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{1, 70, 0, 50, 2, 80, 20, 50, 50, 50, 0, 2},
         {55, 39, 100, 0, 0, 50, 52, 19, 1, 0, 20, 50},
         {35, 1, 3, 116, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{0, 45, 0, 50, 3, 100, 21, 50, 50, 35, 0, 1},
         {50, 50, 100, 0, 2, 50, 50, 40, 1, 0, 40, 50},
         {25, 1, 5, 71, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{0, 0, 0, 50, 4, 50, 50, 40, 90, 0, 1, 1},
         {50, 100, 100, 1, 1, 50, 30, 20, 0, 0, 11, 50},
         {26, 1, 3, 119, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{0, 0, 0, 50, 5, 80, 12, 30, 100, 15, 0, 0},
         {27, 50, 100, 0, 1, 50, 35, 20, 1, 0, 15, 50},
         {25, 1, 3, 119, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{1, 70, 0, 50, 6, 80, 25, 40, 50, 50, 0, 0},
         {2, 27, 100, 0, 0, 50, 50, 24, 0, 0, 11, 50},
         {70, 1, 3, 116, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{0, 49, 0, 50, 7, 100, 17, 50, 50, 50, 0, 0},
         {2, 49, 100, 1, 0, 50, 60, 34, 1, 0, 60, 50},
         {20, 1, 3, 119, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (int channel = 0; channel < 8; ++channel) {
        for (int piece = 0; piece < 3; ++piece) {
            QByteArray a;
            a.append(char(0xF0));
            a.append(char(7));
            a.append(char(channel));
            // The high digit announces three pieces, giving 0x30, 0x31 and 0x32; the last one
            // completes the channel. The two header bytes are left out, as onPresetPiece expects
            // them removed.
            a.append(char(0x30 | piece));
            for (int b : kTestData[channel][piece]) a.append(char(b));
            a.append(char(0x80));
            a.append(char(0xF7));
            onPresetPiece(a);
        }
    }
}
