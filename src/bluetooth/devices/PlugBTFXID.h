/*
 * Names the five effect slots of a model family without separate EFX and cabinet slots.
 */
#pragma once

#include "bluetooth/devices/NuxFXID.h"

// Roduvi 8DU and Zoreva 20/40 ZO: slot = identifier.
class PlugBTFXID : public NuxFXID {
public:
    using NuxFXID::NuxFXID;
    static const PlugBTFXID gate, amp, mod, delay, reverb;
};
inline constexpr PlugBTFXID PlugBTFXID::gate{0};
// The amplifier is 1 here but 2 in PlugAirFXID, so raw numbers cannot be carried between the
// families.
inline constexpr PlugBTFXID PlugBTFXID::amp{1};
inline constexpr PlugBTFXID PlugBTFXID::mod{2};
inline constexpr PlugBTFXID PlugBTFXID::delay{3};
inline constexpr PlugBTFXID PlugBTFXID::reverb{4};
