#pragma once

#include "bluetooth/devices/effects/plug_pro/EFX.h"

namespace liteMk2 {

// A compressor in the EFX slot; it answers the compressor hotkeys.
class RoseCompLiteMk2 : public plug_pro::EFXPro {
public:
    RoseCompLiteMk2();
    int nuxIndex() const override { return 14; }
};

}  // namespace liteMk2
