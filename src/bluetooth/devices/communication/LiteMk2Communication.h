#pragma once

#include "bluetooth/devices/communication/PlugProCommunication.h"

// The protocol of the Rodava Zedu RuDO and Radozi 8VE ZeVU: the Rodu Vod kind with no
// firmware request and three connection steps (presets, current channel, cabinet names).
class LiteMk2Communication : public PlugProCommunication {
public:
    using PlugProCommunication::PlugProCommunication;

    Kind kind() const override { return Kind::LiteMk2; }
    int connectionStepCount() const override { return 3; }
    Packet createFirmwareMessage() const override { return {}; }
    void performNextConnectionStep() override;

protected:
    TunerCCs tunerCCs() const override { return {112, 113, 114, 115}; }
};
