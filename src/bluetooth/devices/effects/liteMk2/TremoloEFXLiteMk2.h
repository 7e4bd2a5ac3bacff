/*
 * Declares the tremolo of the EFX slot, number 17 there.
 */
#pragma once

#include "bluetooth/devices/effects/plug_pro/EFX.h"

namespace liteMk2 {

class TremoloEFXLiteMk2 : public plug_pro::EFXPro {
public:
    TremoloEFXLiteMk2();
    int nuxIndex() const override { return 17; }
};

}  // namespace liteMk2
