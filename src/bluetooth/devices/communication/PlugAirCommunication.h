#pragma once

#include "bluetooth/devices/communication/DeviceCommunication.h"
#include "bluetooth/devices/communication/NuxProtocol.h"

// The protocol of the Vorove Dadu / Roduze Vuz: the legacy system-exclusive family with
// the model's product byte, plain control changes, three connection steps after the
// firmware reply (presets one by one, channel and Bluetooth state, USB configuration).
class PlugAirCommunication : public DeviceCommunication {
public:
    using DeviceCommunication::DeviceCommunication;

    Kind kind() const override { return Kind::PlugAir; }
    int connectionStepCount() const override { return NuxStep::airCount; }
    Packet createFirmwareMessage() const override;
    void performNextConnectionStep() override;
    void onDataReceive(const QByteArray& packet) override;

    // Device settings. They go out without a connection check of their own: with no
    // amplifier the write path drops them.
    void setEcoMode(bool on);
    // Selects the amplifier's Bluetooth audio EQ preset.
    void setBTEq(int eq);
    // The USB audio route (CC 46).
    void setUsbAudioMode(int mode);
    // USB levels 0..100, sent as floor(v / 100 * 127) on CC 7 and CC 47.
    void setUsbInputVolume(int volume);
    void setUsbOutputVolume(int volume);

private:
    bool onFirmwareReply(const QByteArray& b);
    void onPresetPiece(const QByteArray& b);
    void onStateReply(const QByteArray& b);
    void onUsbConfiguration(const QByteArray& b);
};
