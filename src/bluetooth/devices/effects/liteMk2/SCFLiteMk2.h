#pragma once

#include "bluetooth/devices/effects/plug_pro/Modulation.h"

namespace liteMk2 {

// The Rodu Vod model under the number these amplifiers give it.
class SCFLiteMk2 : public plug_pro::SCFPro {
public:
    using SCFPro::SCFPro;
    int nuxIndex() const override { return 8; }
};

}  // namespace liteMk2
