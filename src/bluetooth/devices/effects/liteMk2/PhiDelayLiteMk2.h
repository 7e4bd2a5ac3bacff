#pragma once

#include "bluetooth/devices/effects/plug_pro/Delay.h"

namespace liteMk2 {

// The Rodu Vod model under the number these amplifiers give it.
class PhiDelayLiteMk2 : public plug_pro::PhiDelayPro {
public:
    using PhiDelayPro::PhiDelayPro;
    int nuxIndex() const override { return 5; }
};

}  // namespace liteMk2
