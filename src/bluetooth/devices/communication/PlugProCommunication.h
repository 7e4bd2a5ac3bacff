#pragma once

#include <QtGlobal>
#include <bitset>

#include "bluetooth/devices/communication/DeviceCommunication.h"

// The protocol of the Rodu Vod family (Dururo Zaza Dez, Voviva Dovir; LiteMk2Communication
// derives from it): the Rodu Vod system-exclusive family, channel change by program
// change, one control change carrying both effect choice and slot state, six connection
// steps after the firmware reply.
class PlugProCommunication : public DeviceCommunication {
public:
    PlugProCommunication(NuxDevice& device, NuxDeviceConfiguration& configuration);

    Kind kind() const override { return Kind::PlugPro; }
    int connectionStepCount() const override { return 6; }
    Packet createFirmwareMessage() const override;
    Packet requestPresetByIndex(int channel) const override;
    void performNextConnectionStep() override;
    void onDataReceive(const QByteArray& packet) override;

    Packet requestCurrentChannel() const;
    Packet requestIRName(int k) const;

    void sendSlotEnabledState(int slot) override;
    void sendSlotOrder() override;
    void sendActiveChannels(const std::vector<bool>& active) override;
    void sendDrumsTempo(double tempo) override;
    void sendChannelVolume(int value);

    // The user cabinet slots whose names are read during the connection.
    static constexpr int firstUserCabinet = 34;
    static constexpr int userCabinetCount = 20;
    int irNamesReceived() const { return _irNamesReceived; }
    void resetReceptionCounters() override;
    qint64 lastSlotOrderTime() const { return _lastSlotOrderTime; }

protected:
    void onSysEx(const QByteArray& b);
    void onControlChange(const QByteArray& b);
    bool onFirmwareReply(const QByteArray& b);
    void onPresetPiece(const QByteArray& b);
    void onCurrentChannel(const QByteArray& b);
    void onIRName(const QByteArray& b);
    void onSystemSettings(const QByteArray& b);
    void onMicSettings(const QByteArray& b);
    void onDrumSettings(const QByteArray& b);
    // Drum control changes from the amplifier; true when consumed.
    bool onDrumControlChange(int cc, int value);

private:
    int _irNamesReceived = 0;
    std::bitset<userCabinetCount> _irNamesSeen;
    qint64 _lastSlotOrderTime = 0;
};
