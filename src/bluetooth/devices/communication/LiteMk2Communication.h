#pragma once

#include "bluetooth/devices/communication/PlugProCommunication.h"

// The protocol of the Rodava Zedu RuDO and Radozi 8VE ZeVU: the Rodu Vod kind with no
// firmware request and three connection steps (presets, current channel, cabinet names).
// The tuner reports on control changes 112 to 115; the tuner, looper and drum tone
// replies go to whichever record the model's configuration keeps.
class LiteMk2Communication : public PlugProCommunication {
public:
    using PlugProCommunication::PlugProCommunication;

    Kind kind() const override { return Kind::LiteMk2; }
    int connectionStepCount() const override { return NuxStep::mk2Count; }
    Packet createFirmwareMessage() const override { return {}; }
    void performNextConnectionStep() override;

protected:
    TunerCCs tunerCCs() const override { return {112, 113, 114, 115}; }
};
