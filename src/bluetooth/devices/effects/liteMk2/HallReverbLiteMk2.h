#pragma once

#include "bluetooth/devices/effects/plug_pro/Reverb.h"

namespace liteMk2 {

// Shows the Rodu Vod hall's liveliness as its tone.
class HallReverbLiteMk2 : public plug_pro::Reverb {
public:
    HallReverbLiteMk2();
    int nuxIndex() const override { return 2; }
};

}  // namespace liteMk2
