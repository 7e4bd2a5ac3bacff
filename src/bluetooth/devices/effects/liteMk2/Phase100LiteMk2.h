#pragma once

#include "bluetooth/devices/effects/plug_pro/Modulation.h"

namespace liteMk2 {

// The Rodu Vod model under the number these amplifiers give it.
class Phase100LiteMk2 : public plug_pro::Phase100 {
public:
    using Phase100::Phase100;
    int nuxIndex() const override { return 7; }
};

}  // namespace liteMk2
