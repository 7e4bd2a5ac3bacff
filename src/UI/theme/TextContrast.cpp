/*
 * Measures the contrast between two colours and shifts a colour's lightness until a wanted ratio
 * is met. Both public adjusters give moveLightness an end to head for and a test built on
 * contrastRatio, which rests on relativeLuminance. Nothing is stored between calls.
 */
#include "UI/theme/TextContrast.h"

#include <algorithm>
#include <cmath>

namespace text_contrast {

namespace {

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// Lightness in small steps from the colour's own towards target (0 or 1), until ok.
template <typename Ok>
QColor moveLightness(const QColor& color, double target, Ok ok) {
    if (ok(color)) return color;
    const QColor hsl = color.toHsl();
    const double hue = hsl.hslHueF();
    const double saturation = hsl.hslSaturationF();
    double lightness = hsl.lightnessF();
    const double step = target > lightness ? 0.01 : -0.01;
    QColor moved = color;
    while (std::abs(target - lightness) > 1e-9) {
        // Clamping lands the last step exactly on target, so the loop ends even when ok never
        // passes; the caller then gets white or black, short of its ratio.
        lightness =
            step > 0 ? std::min(target, lightness + step) : std::max(target, lightness + step);
        moved = QColor::fromHslF(float(hue), float(saturation), float(lightness), color.alphaF())
                    .toRgb();
        if (ok(moved)) break;
    }
    return moved;
}

}  // namespace

double relativeLuminance(const QColor& color) {
    const QColor c = color.toRgb();
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// White and black contrast about equally with a luminance of 0.18: 1.05 / 0.23 and 0.23 / 0.05 are
// both near 4.6, so the default 4.5 can be reached on any background. Alpha is not measured.
QColor readableOn(const QColor& color, const QColor& background, double ratio) {
    // On a dark background there is more room upwards, and the other way round.
    const double target = relativeLuminance(background) < 0.18 ? 1.0 : 0.0;
    return moveLightness(color, target,
                         [&](const QColor& c) { return contrastRatio(c, background) >= ratio; });
}

// White's luminance is 1, so a ratio of 4.5 needs a fill of at most 1.05 / 4.5 - 0.05, about
// 0.183.
QColor fillUnderWhite(const QColor& fill, double ratio) {
    return moveLightness(
        fill, 0.0, [&](const QColor& c) { return contrastRatio(QColor(Qt::white), c) >= ratio; });
}

}  // namespace text_contrast
