#pragma once

#include <QColor>

// Colour arithmetic of the effect editor.
namespace editor_colors {

// HSL saturation lowered by amount (not below 0): controls of a slot that is off.
QColor desaturate(const QColor& color, double amount = 0.8);
// Red, green and blue raised by amount (at most 255): the effect header's colour.
QColor brighten(const QColor& color, int amount = 51);
// The popup entry of the selected effect: the slot colour, twice darkened by 0.15 of
// HSL lightness while it is light (brightness of at least 128), and darker still where
// its white text would not be readable on it.
QColor highlight(const QColor& color);
// The effect header's slot name and icons: the slot colour brightened, and lighter still
// where it would not be readable on the page.
QColor headerText(const QColor& color);

}  // namespace editor_colors
