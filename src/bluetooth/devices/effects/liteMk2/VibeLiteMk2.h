#pragma once

#include "bluetooth/devices/effects/plug_pro/Modulation.h"

namespace liteMk2 {

// The modulation U-Vibe: the Rodu Vod model without its volume, and its depth and mode one
// control change and one payload byte lower. The keys stay those of the Rodu Vod model.
class VibeLiteMk2 : public plug_pro::Modulation {
public:
    VibeLiteMk2();
    int nuxIndex() const override { return 9; }
};

}  // namespace liteMk2
