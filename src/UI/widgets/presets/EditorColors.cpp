/*
 * Derives the effect editor's shades from a slot's colour, without any state. highlight and
 * headerText finish with a contrast step, because text or icons must stay readable on or in the
 * result.
 */
#include "UI/widgets/presets/EditorColors.h"

#include <algorithm>

#include "UI/theme/AppColors.h"
#include "UI/theme/TextContrast.h"
#include "UI/widgets/common/SliderMath.h"

namespace editor_colors {

QColor desaturate(const QColor& color, double amount) {
    QColor hsl = color.toHsl();
    const float s = std::max(0.0f, hsl.hslSaturationF() - float(amount));
    hsl.setHslF(hsl.hslHueF(), s, hsl.lightnessF(), hsl.alphaF());
    return hsl.toRgb();
}

QColor brighten(const QColor& color, int amount) {
    return QColor(std::min(255, color.red() + amount), std::min(255, color.green() + amount),
                  std::min(255, color.blue() + amount), color.alpha());
}

QColor highlight(const QColor& color) {
    QColor c = color;
    // Brightness is measured again in each round, so a colour that falls below 128 after the first
    // is not darkened twice. For (255, 193, 7) it is 190, so the first round darkens it.
    for (int i = 0; i < 2; ++i) {
        const int brightness = (299 * c.red() + 587 * c.green() + 114 * c.blue()) / 1000;
        if (brightness >= 128) c = slider_math::darken(c, 0.15);
    }
    // Its entry's text is white: a red or light-blue slot would leave it unreadable.
    return text_contrast::fillUnderWhite(c);
}

QColor headerText(const QColor& color) {
    return text_contrast::readableOn(brighten(color, 51), AppColors::grey850);
}

}  // namespace editor_colors
