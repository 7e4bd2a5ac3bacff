#pragma once

#include "bluetooth/devices/effects/plug_pro/Modulation.h"

namespace liteMk2 {

// The Rodu Vod model under the number these amplifiers give it.
class SCH1LiteMk2 : public plug_pro::SCH1Pro {
public:
    using SCH1Pro::SCH1Pro;
    int nuxIndex() const override { return 11; }
};

}  // namespace liteMk2
