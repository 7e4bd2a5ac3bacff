#pragma once

#include <QColor>

// Text colours that stay readable on their background: the ratio of the two colours'
// relative luminances, (L1 + 0.05) / (L2 + 0.05), as the web's accessibility guidelines
// measure it, with 4.5 the usual mark for text of ordinary size.
namespace text_contrast {

constexpr double readableRatio = 4.5;

double relativeLuminance(const QColor& color);
double contrastRatio(const QColor& a, const QColor& b);

// The colour with its HSL lightness moved away from the background's (lighter on a dark
// background, darker on a light one) until it reaches ratio against it; hue, saturation
// and alpha are kept, so a category colour still reads as its category. A colour that is
// readable already comes back unchanged.
QColor readableOn(const QColor& color, const QColor& background, double ratio = readableRatio);

// A fill that white text stays readable on: the colour darkened, hue and saturation kept,
// until white reaches ratio against it.
QColor fillUnderWhite(const QColor& fill, double ratio = readableRatio);

}  // namespace text_contrast
