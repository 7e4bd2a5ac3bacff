#pragma once

#include "bluetooth/devices/NuxFXID.h"

// Voveri Dedu ZU (gate, amp, mod, ambience) and, with the seven-slot layout of the
// MkII models, Rodava Zedu RuDO and Radozi 8VE ZeVU: slot = identifier.
class LiteFXID : public NuxFXID {
public:
    using NuxFXID::NuxFXID;
    static const LiteFXID gate, amp, mod, ambience;
    static const LiteFXID mk2Gate, mk2Efx, mk2Amp, mk2Cab, mk2Mod, mk2Delay, mk2Reverb;
};
inline constexpr LiteFXID LiteFXID::gate{0};
inline constexpr LiteFXID LiteFXID::amp{1};
inline constexpr LiteFXID LiteFXID::mod{2};
inline constexpr LiteFXID LiteFXID::ambience{3};
inline constexpr LiteFXID LiteFXID::mk2Gate{0};
inline constexpr LiteFXID LiteFXID::mk2Efx{1};
inline constexpr LiteFXID LiteFXID::mk2Amp{2};
inline constexpr LiteFXID LiteFXID::mk2Cab{3};
inline constexpr LiteFXID LiteFXID::mk2Mod{4};
inline constexpr LiteFXID LiteFXID::mk2Delay{5};
inline constexpr LiteFXID LiteFXID::mk2Reverb{6};
