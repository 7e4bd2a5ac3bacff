#pragma once

#include "bluetooth/devices/communication/PlugProCommunication.h"

// The protocol of the Rodava Zedu RuDO and Radozi 8VE ZeVU: the Rodu Vod kind with no
// firmware request and three connection steps (presets, current channel, cabinet names).
// The tuner reports on control changes 112 to 115, and the 8BT MkII's tuner, looper and
// drum tone replies go to its own record.
class LiteMk2Communication : public PlugProCommunication {
public:
    using PlugProCommunication::PlugProCommunication;

    Kind kind() const override { return Kind::LiteMk2; }
    int connectionStepCount() const override { return 3; }
    Packet createFirmwareMessage() const override { return {}; }
    void performNextConnectionStep() override;

protected:
    TunerCCs tunerCCs() const override { return {112, 113, 114, 115}; }
    TunerData* tunerDataRecord() const override;
    LooperData* looperDataRecord() const override;
    // The MkII presets keep a channel volume too: the amplifier's report is applied.
    void onChannelVolume(int value) override;
};
