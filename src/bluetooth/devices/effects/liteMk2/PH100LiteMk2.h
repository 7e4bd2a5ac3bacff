#pragma once

#include "bluetooth/devices/effects/plug_pro/EFX.h"

namespace liteMk2 {

// A phaser in the EFX slot; it answers the modulation hotkeys.
class PH100LiteMk2 : public plug_pro::EFXPro {
public:
    PH100LiteMk2();
    int nuxIndex() const override { return 19; }
};

}  // namespace liteMk2
