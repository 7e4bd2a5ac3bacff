#pragma once

#include <functional>

#include "bluetooth/devices/effects/Cabinet.h"

namespace plug_air {

// The cabinet slot, the same list in both generations. Every cabinet has one "Level"
// parameter; its shown name is the name the user gave that cabinet position, if any,
// read from the preferences on every call so a rename shows at once everywhere.
class CabinetMP2 : public Cabinet {
public:
    CabinetMP2(int index, QString modelName, bool isSeparator = false,
               QString category = QString());

    QString name() const override;
    // The cabinet's own name, whatever the user calls it.
    QString modelName() const { return Processor::name(); }

    int nuxIndex() const override { return _index; }
    std::optional<int> nuxEffectTypeIndex() const override { return 17; }
    std::optional<int> nuxEnableIndex() const override { return 16; }
    int midiCCEnableValue() const override { return 101; }
    int midiCCSelectionValue() const override { return 71; }
    std::optional<MidiControllerHandle> midiControlPrev() const override {
        return slotHandle(ControllerHandleId::cabPrev);
    }
    std::optional<MidiControllerHandle> midiControlNext() const override {
        return slotHandle(ControllerHandleId::cabNext);
    }

    // User names are kept per amplifier model; the lookup uses the product id of the
    // model the device control currently holds, which the device control provides for
    // its lifetime. Without a provider the Vorove Dadu/Air id is used.
    using ProductIdProvider = std::function<QString()>;
    static void setCurrentProductIdProvider(ProductIdProvider provider);
    static ProductIdProvider currentProductIdProvider();

private:
    int _index;
};

class V1960 : public CabinetMP2 {
public:
    V1960() : CabinetMP2(0, "V1960", true, "Electric IR") {}
};
class A212 : public CabinetMP2 {
public:
    A212() : CabinetMP2(1, "A212") {}
};
class BS410 : public CabinetMP2 {
public:
    BS410() : CabinetMP2(2, "BS410") {}
};
class DR112 : public CabinetMP2 {
public:
    DR112() : CabinetMP2(3, "DR112") {}
};
class GB412 : public CabinetMP2 {
public:
    GB412() : CabinetMP2(4, "GB412") {}
};
class JZ120IR : public CabinetMP2 {
public:
    JZ120IR() : CabinetMP2(5, "JZ120") {}
};
class TR212 : public CabinetMP2 {
public:
    TR212() : CabinetMP2(6, "TR212") {}
};
class V412 : public CabinetMP2 {
public:
    V412() : CabinetMP2(7, "V412") {}
};
class AGLDB810 : public CabinetMP2 {
public:
    AGLDB810() : CabinetMP2(8, "AGL DB810", true, "Bass IR") {}
};
class AMPSV810 : public CabinetMP2 {
public:
    AMPSV810() : CabinetMP2(9, "AMP SV810") {}
};
class MKB410 : public CabinetMP2 {
public:
    MKB410() : CabinetMP2(10, "MKB 410") {}
};
class TRC410 : public CabinetMP2 {
public:
    TRC410() : CabinetMP2(11, "TRC 410") {}
};
class GHBird : public CabinetMP2 {
public:
    GHBird() : CabinetMP2(12, "G HBird EG Magnetic", true, "Acoustic IR") {}
};
class GJ15 : public CabinetMP2 {
public:
    GJ15() : CabinetMP2(13, "G J15 EG Magnetic") {}
};
class MD45 : public CabinetMP2 {
public:
    MD45() : CabinetMP2(14, "M D45 EG Magnetic") {}
};
class GIBJ200 : public CabinetMP2 {
public:
    GIBJ200() : CabinetMP2(15, "GIB J200 EG Magnetic") {}
};
class GIBJ45 : public CabinetMP2 {
public:
    GIBJ45() : CabinetMP2(16, "GIB J45 EG Magnetic") {}
};
class TL314 : public CabinetMP2 {
public:
    TL314() : CabinetMP2(17, "TL 314 EG Magnetic") {}
};
class MHD28 : public CabinetMP2 {
public:
    MHD28() : CabinetMP2(18, "M HD28 EG Magnetic") {}
};

}  // namespace plug_air
