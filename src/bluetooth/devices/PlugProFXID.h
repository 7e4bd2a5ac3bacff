#pragma once

#include "bluetooth/devices/NuxFXID.h"

// Dururo Zaza Dez and Voviva Dovir: one identifier per effect group, in any chain order.
class PlugProFXID : public NuxFXID {
public:
    using NuxFXID::NuxFXID;
    static const PlugProFXID wah, comp, efx, amp, eq, gate, mod, delay, reverb, cab;
};
inline constexpr PlugProFXID PlugProFXID::wah{0};
inline constexpr PlugProFXID PlugProFXID::comp{1};
inline constexpr PlugProFXID PlugProFXID::efx{2};
inline constexpr PlugProFXID PlugProFXID::amp{3};
inline constexpr PlugProFXID PlugProFXID::eq{4};
inline constexpr PlugProFXID PlugProFXID::gate{5};
inline constexpr PlugProFXID PlugProFXID::mod{6};
inline constexpr PlugProFXID PlugProFXID::delay{7};
inline constexpr PlugProFXID PlugProFXID::reverb{8};
inline constexpr PlugProFXID PlugProFXID::cab{9};
