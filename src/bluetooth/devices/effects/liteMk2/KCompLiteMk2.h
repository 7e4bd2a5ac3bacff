#pragma once

#include "bluetooth/devices/effects/plug_pro/EFX.h"

namespace liteMk2 {

// A compressor in the EFX slot; it answers the compressor hotkeys.
class KCompLiteMk2 : public plug_pro::EFXPro {
public:
    KCompLiteMk2();
    int nuxIndex() const override { return 15; }
};

}  // namespace liteMk2
