#pragma once

// Code points of the slot glyphs in the TonewellIcons font.
namespace SlotGlyphs {
inline constexpr char32_t amplifier = 0xE801;
inline constexpr char32_t cabinet = 0xE802;
inline constexpr char32_t gate = 0xE803;
inline constexpr char32_t efx = 0xE804;
inline constexpr char32_t eq = 0xE805;
inline constexpr char32_t compressor = 0xE806;
}  // namespace SlotGlyphs
