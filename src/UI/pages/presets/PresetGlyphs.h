#pragma once

#include "UI/theme/MaterialIcons.h"

// Material icon font glyphs of the preset screens that the shared icon list does not
// name.
namespace PresetGlyphs {
inline constexpr char32_t archive = 0xE149;
inline constexpr char32_t unarchive = 0xE169;
inline constexpr char32_t bin = 0xE872;
inline constexpr char32_t rename = 0xE3C9;  // the pencil
inline constexpr char32_t circle = 0xEF4A;
inline constexpr char32_t copy = 0xE14D;
inline constexpr char32_t addBox = 0xE146;
inline constexpr char32_t arrowRight = 0xE5DF;
}  // namespace PresetGlyphs
