#pragma once

#include "bluetooth/devices/effects/plug_air/EFX.h"

namespace plug_air {

// The second-generation EFX (firmware 2.1) that are not in the first list; the other
// positions of that list hold the shared classes of EFX.h.

class PH100EFX : public EFX {
public:
    PH100EFX();
    int nuxIndex() const override { return 3; }
};

// No first-generation counterpart.
class STSinger : public EFX {
public:
    STSinger();
    int nuxIndex() const override { return 4; }
    std::optional<int> getEquivalentEffect(int version) const override {
        return version == 0 ? std::nullopt : std::optional<int>(4);
    }
};

class Katana : public EFX {
public:
    Katana();
    int nuxIndex() const override { return 6; }
    std::optional<int> getEquivalentEffect(int version) const override {
        return version == 0 ? 4 : 6;
    }
};

class RedDirt : public EFX {
public:
    RedDirt();
    int nuxIndex() const override { return 10; }
};

// No first-generation counterpart.
class RoseComp : public EFX {
public:
    RoseComp();
    int nuxIndex() const override { return 13; }
    std::optional<int> getEquivalentEffect(int version) const override {
        return version == 0 ? std::nullopt : std::optional<int>(13);
    }
};

}  // namespace plug_air
