#pragma once

#include "bluetooth/devices/effects/plug_pro/Reverb.h"

namespace liteMk2 {

// The Rodu Vod damp reverb with a decay and a level in place of its mix and depth.
class DampReverbLiteMk2 : public plug_pro::Reverb {
public:
    DampReverbLiteMk2();
    int nuxIndex() const override { return 5; }
};

}  // namespace liteMk2
