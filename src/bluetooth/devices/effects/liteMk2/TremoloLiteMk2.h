#pragma once

#include "bluetooth/devices/effects/plug_pro/Modulation.h"

namespace liteMk2 {

// The Rodu Vod model under the number these amplifiers give it.
class TremoloLiteMk2 : public plug_pro::TremoloPro {
public:
    using TremoloPro::TremoloPro;
    int nuxIndex() const override { return 10; }
};

}  // namespace liteMk2
