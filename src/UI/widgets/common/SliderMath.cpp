#include "UI/widgets/common/SliderMath.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "UI/popups/AlertDialogs.h"
#include "UI/utils/NumberInput.h"

namespace slider_math {

double lerp(double min, double max, double fraction) {
    return min + fraction * (max - min);
}

double unlerp(double min, double max, double value) {
    return max > min ? (value - min) / (max - min) : 0.0;
}

QColor darken(const QColor& color, double amount) {
    QColor hsl = color.toHsl();
    const float l = std::max(0.0f, hsl.lightnessF() - static_cast<float>(amount));
    hsl.setHslF(hsl.hslHueF(), hsl.hslSaturationF(), l, hsl.alphaF());
    return hsl.toRgb();
}

int fittedPixelSize(QFont font, const QString& text, double width) {
    // Text width does not shrink exactly with the size (hinting): step down until it fits.
    for (int size = 20; size > 8; --size) {
        font.setPixelSize(size);
        if (QFontMetricsF(font).horizontalAdvance(text) <= width) return size;
    }
    return 8;
}

void paintTexts(QPainter& p, QFont font, const QColor& pen, const QRectF& rect, bool vertical,
                const QString& label, const QString& value, double fineFactor) {
    font.setPixelSize(20);
    p.setFont(font);
    p.setPen(pen);
    if (vertical) {
        // A narrow band (an equalizer band is under 50 wide) would cut "-15.0": each text
        // is made smaller until it fits the width.
        const auto drawFitted = [&](Qt::Alignment align, const QString& text) {
            QFont fitted = font;
            fitted.setPixelSize(fittedPixelSize(font, text, rect.width()));
            p.setFont(fitted);
            p.drawText(rect, align, text);
        };
        drawFitted(Qt::AlignTop | Qt::AlignHCenter, value);
        drawFitted(Qt::AlignBottom | Qt::AlignHCenter, label);
        p.setFont(font);
    } else {
        p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, label);
        p.drawText(rect, Qt::AlignRight | Qt::AlignVCenter, value);
    }
    if (fineFactor < 1.0) p.drawText(rect, Qt::AlignCenter, fineFactorText(fineFactor));
}

QString fineFactorText(double factor) {
    return QStringLiteral("x") + QString::number(factor);
}

double fineFactor(double distance, double thickness, const double (&thresholds)[4]) {
    static constexpr double factors[4] = {0.5, 0.25, 0.125, 0.0625};
    double factor = 1.0;
    for (int i = 0; i < 4; ++i)
        if (distance > thresholds[i] * thickness) factor = factors[i];
    return factor;
}

InputDialog* openValueEntry(QWidget* slider, const QString& label, const QString& initialText,
                            double lo, double hi, const std::optional<QColor>& confirmColor,
                            std::function<void(double)> onValue) {
    if (lo > hi) std::swap(lo, hi);
    AlertDialogs::InputOptions options;
    options.confirmButton = QStringLiteral("Set");
    options.confirmColor = confirmColor;
    options.keyboardType = InputDialog::Keyboard::number;
    options.selectAll = true;
    options.validationErrorMessage = QStringLiteral("Value not valid");
    options.validation = [lo, hi](const QString& text) {
        const std::optional<double> v = parseNumberInput(text);
        return v && *v >= lo && *v <= hi;
    };
    return AlertDialogs::showInputDialog(
        slider, QStringLiteral("Enter new value for ") + label,
        [onValue](const QString& text) {
            // The dialog only confirms text that passed the validation above.
            if (const std::optional<double> v = parseNumberInput(text); v && onValue) onValue(*v);
        },
        QStringLiteral("Enter Value"), initialText, options);
}

}  // namespace slider_math
