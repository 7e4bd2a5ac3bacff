#pragma once

#include "bluetooth/devices/NuxPlugProConfiguration.h"

// Voviva Dovir: the Rodu Vod record plus the speaker EQ group.
class NuxMightySpaceConfiguration : public NuxPlugProConfiguration {
public:
    int speakerEQGroup = 0;
};
