#pragma once

#include "bluetooth/devices/communication/DeviceCommunication.h"
#include "utilities/Scheduler.h"

// The protocol of the Voveri Dedu ZU, Roduvi 8DU and Zoreva 20/40 ZO: the legacy
// family, no firmware request, and one connection step that asks for every channel
// preset at once, 80 ms apart. The connection is complete while the presets are still
// arriving.
class LiteCommunication : public DeviceCommunication {
public:
    using DeviceCommunication::DeviceCommunication;
    ~LiteCommunication() override;

    Kind kind() const override { return Kind::Lite; }
    int connectionStepCount() const override { return 1; }
    void performNextConnectionStep() override;
    void onDataReceive(const QByteArray& packet) override;
    void onDisconnect() override;
    // After a reset the device control asks for channel 0 only; each channel that then
    // arrives asks for the next, so every channel is read again and the presets-loaded
    // state is reached as after connecting.
    void onPresetsReset() override;

    // One request per channel, 80 ms apart. A new run replaces one still going.
    void requestAllPresets();
    // Hands the built-in sample dumps (channels 0 to 7, three pieces each) to the piece
    // handler as if the amplifier had sent them; channels the model lacks change nothing.
    void fillTestData() override;

    static constexpr int presetRequestSpacingMs = 80;

private:
    void requestFrom(int channel);
    void onPresetPiece(const QByteArray& a);

    TimerHandle _requestTimer;
    bool _chainRequests = false;
};
