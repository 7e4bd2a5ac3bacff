/*
 * Names the effect slots of one model family as typed constants, numbered from 0 in chain order.
 */
#pragma once

#include "bluetooth/devices/NuxFXID.h"

// Vorove Dadu/Air: slot = identifier.
class PlugAirFXID : public NuxFXID {
public:
    using NuxFXID::NuxFXID;
    // Declared here and defined below, because the class is still incomplete inside its own body.
    static const PlugAirFXID gate, efx, amp, cab, mod, delay, reverb;
};
inline constexpr PlugAirFXID PlugAirFXID::gate{0};
inline constexpr PlugAirFXID PlugAirFXID::efx{1};
inline constexpr PlugAirFXID PlugAirFXID::amp{2};
inline constexpr PlugAirFXID PlugAirFXID::cab{3};
inline constexpr PlugAirFXID PlugAirFXID::mod{4};
inline constexpr PlugAirFXID PlugAirFXID::delay{5};
inline constexpr PlugAirFXID PlugAirFXID::reverb{6};
