#pragma once

#include "bluetooth/devices/effects/plug_pro/Modulation.h"

namespace liteMk2 {

// The Rodu Vod model under the number these amplifiers give it.
class FlangerLiteMk2 : public plug_pro::FlangerPro {
public:
    using FlangerPro::FlangerPro;
    int nuxIndex() const override { return 5; }
};

}  // namespace liteMk2
