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

    // One request per channel, 80 ms apart. A new run replaces one still going.
    void requestAllPresets();

    static constexpr int presetRequestSpacingMs = 80;

private:
    void requestFrom(int channel);
    void onPresetPiece(const QByteArray& a);

    TimerHandle _requestTimer;
};
