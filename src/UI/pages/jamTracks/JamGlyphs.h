#pragma once

#include "UI/theme/MaterialIcons.h"

// Material icon font glyphs of the jam-track pages that the shared icon list does not
// name.
namespace JamGlyphs {
inline constexpr char32_t dragHandle = 0xE25D;
inline constexpr char32_t checkCircle = 0xE86C;
inline constexpr char32_t emptyCircle = 0xE836;  // radio button unchecked
inline constexpr char32_t removeCircle = 0xE15C;
inline constexpr char32_t rename = 0xE3C9;  // the pencil
inline constexpr char32_t bin = 0xE872;
inline constexpr char32_t cloud = 0xE2BD;
}  // namespace JamGlyphs
