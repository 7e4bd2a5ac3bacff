#pragma once

#include "bluetooth/devices/effects/plug_pro/PlugProSlot.h"

namespace plug_pro {

// The compressor slot (identifier 1).
class Compressor : public PlugProSlot<Processor, 1, ControllerHandleId::compOff> {
public:
    using PlugProSlot::PlugProSlot;
};

// The compressors in list order; nuxIndex is the list position plus 1.

class RoseCompPro : public Compressor {
public:
    RoseCompPro();
    int nuxIndex() const override { return 1; }
};

class KComp : public Compressor {
public:
    KComp();
    int nuxIndex() const override { return 2; }
};

class StudioComp : public Compressor {
public:
    StudioComp();
    int nuxIndex() const override { return 3; }
};

}  // namespace plug_pro
