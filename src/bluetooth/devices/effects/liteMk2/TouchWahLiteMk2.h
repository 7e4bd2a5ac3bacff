#pragma once

#include "bluetooth/devices/effects/plug_pro/EFX.h"

namespace liteMk2 {

// Like every other EFX of these amplifiers its controls 17, 18 and 19 sit in payload bytes
// 20, 21 and 22. Its type starts at VX, one of the four positions of its formatter.
class TouchWahLiteMk2 : public plug_pro::EFXPro {
public:
    TouchWahLiteMk2();
    int nuxIndex() const override { return 16; }
};

}  // namespace liteMk2
