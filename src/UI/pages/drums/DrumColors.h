#pragma once

#include <QColor>

// The few colours the drum, trainer and looper controls add to the theme's own.
namespace DrumColors {
inline const QColor amber{0xFF, 0xC1, 0x07};
inline const QColor orange{0xFF, 0x98, 0x00};
inline const QColor purple{0x9C, 0x27, 0xB0};
}  // namespace DrumColors
