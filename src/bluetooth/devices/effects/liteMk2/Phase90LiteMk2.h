#pragma once

#include "bluetooth/devices/effects/plug_pro/Modulation.h"

namespace liteMk2 {

// The Rodu Vod model under the number these amplifiers give it.
class Phase90LiteMk2 : public plug_pro::Phase90 {
public:
    using Phase90::Phase90;
    int nuxIndex() const override { return 6; }
};

}  // namespace liteMk2
