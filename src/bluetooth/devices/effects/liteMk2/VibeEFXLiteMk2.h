#pragma once

#include "bluetooth/devices/effects/plug_pro/EFX.h"

namespace liteMk2 {

// Stored presets of these amplifiers keep its rate under the capitalised key "Rate".
class VibeEFXLiteMk2 : public plug_pro::EFXPro {
public:
    VibeEFXLiteMk2();
    int nuxIndex() const override { return 18; }
};

}  // namespace liteMk2
