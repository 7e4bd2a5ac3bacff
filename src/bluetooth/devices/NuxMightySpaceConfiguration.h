#pragma once

#include "bluetooth/devices/NuxPlugProConfiguration.h"

// Voviva Dovir: the Rodu Vod record plus the speaker EQ group.
class NuxMightySpaceConfiguration : public NuxPlugProConfiguration {
public:
    // The ten-band speaker EQ being edited on its page.
    plug_pro::EQTenBandSpeaker speakerEQ;
    int speakerEQGroup = 0;

    NuxMightySpaceConfiguration* speakerRecord() override { return this; }
};
