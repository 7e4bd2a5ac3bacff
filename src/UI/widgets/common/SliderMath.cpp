/*
 * Turns values into track fractions and back, picks colours and font sizes, and lays out and
 * paints a slider's texts. paintTexts draws into the boxes that textBoxes computes, so a caller
 * passing textBoxes the same arguments learns which area the texts cover. Fonts arrive by value,
 * so the sizes tried here never reach the caller's font. openValueEntry stands apart: it sets up a
 * dialog and passes the number typed to a callback.
 */
#include "UI/widgets/common/SliderMath.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "UI/popups/AlertDialogs.h"
#include "UI/utils/NumberInput.h"

namespace slider_math {

double lerp(double min, double max, double fraction) {
    // The fraction is not clamped: 1.5 over 0 to 10 gives 15.
    return min + fraction * (max - min);
}

double unlerp(double min, double max, double value) {
    // The test also catches a reversed range, which gives 0 like an empty one. Values outside the
    // range are not clamped: 12 in 0 to 10 gives 1.2.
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
    // Sizes 20 down to 9 were measured and failed; 8 is returned unmeasured, so the text may still
    // be wider than width.
    return 8;
}

int pixelSizeForLine(QFont font, double height) {
    for (int size = 20; size > 8; --size) {
        font.setPixelSize(size);
        if (QFontMetricsF(font).height() <= height) return size;
    }
    return 8;
}

TextBoxes textBoxes(QFont font, const QRectF& rect, bool vertical, int pixelSize,
                    const QString& label, const QString& value) {
    TextBoxes boxes;
    const auto box = [&](const QString& text, int size, Qt::Alignment align) {
        // The lambda changes the function's own copy of font, so each call must set its size
        // before measuring.
        font.setPixelSize(size);
        const QFontMetricsF fm(font);
        // Capping the width keeps a long text's box from starting left of rect; the height is not
        // capped.
        const QSizeF s(std::min(fm.horizontalAdvance(text), rect.width()), fm.height());
        double x = rect.left();
        if (align & Qt::AlignRight) x = rect.right() - s.width();
        if (align & Qt::AlignHCenter) x = rect.center().x() - s.width() / 2.0;
        // Without a top or bottom flag the box stays centred in height, which the horizontal
        // layout relies on.
        double y = rect.center().y() - s.height() / 2.0;
        if (align & Qt::AlignTop) y = rect.top();
        if (align & Qt::AlignBottom) y = rect.bottom() - s.height();
        return QRectF(QPointF(x, y), s);
    };
    if (vertical) {
        // The fitted size can only lower pixelSize: with 14 asked and 18 fitting, 14 is used.
        boxes.valuePixelSize = std::min(pixelSize, fittedPixelSize(font, value, rect.width()));
        boxes.labelPixelSize = std::min(pixelSize, fittedPixelSize(font, label, rect.width()));
        boxes.value = box(value, boxes.valuePixelSize, Qt::AlignTop | Qt::AlignHCenter);
        boxes.label = box(label, boxes.labelPixelSize, Qt::AlignBottom | Qt::AlignHCenter);
    } else {
        boxes.labelPixelSize = boxes.valuePixelSize = pixelSize;
        boxes.label = box(label, pixelSize, Qt::AlignLeft);
        boxes.value = box(value, pixelSize, Qt::AlignRight);
    }
    return boxes;
}

void paintTexts(QPainter& p, QFont font, const QColor& pen, const QRectF& rect, bool vertical,
                int pixelSize, const QString& label, const QString& value, double fineFactor) {
    const TextBoxes boxes = textBoxes(font, rect, vertical, pixelSize, label, value);
    p.setPen(pen);
    const auto draw = [&](const QRectF& box, int size, const QString& text) {
        font.setPixelSize(size);
        p.setFont(font);
        // A box may be narrower than its text after the cap in textBoxes; TextDontClip lets the
        // rest show.
        p.drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
    };
    draw(boxes.label, boxes.labelPixelSize, label);
    draw(boxes.value, boxes.valuePixelSize, value);
    if (fineFactor < 1.0) {
        // font still has the value's size, which may be smaller in a vertical slider.
        font.setPixelSize(pixelSize);
        p.setFont(font);
        p.drawText(rect, Qt::AlignCenter, fineFactorText(fineFactor));
    }
}

QString fineFactorText(double factor) {
    return QStringLiteral("x") + QString::number(factor);
}

double fineFactor(double distance, double thickness, const double (&thresholds)[4]) {
    static constexpr double factors[4] = {0.5, 0.25, 0.125, 0.0625};
    double factor = 1.0;
    // The last threshold passed wins, so they must ascend. With thickness 40 and thresholds 1.5,
    // 2.5, 4 and 5.5, the limits are 60, 100, 160 and 220, and a distance of 120 gives 0.25.
    for (int i = 0; i < 4; ++i)
        if (distance > thresholds[i] * thickness) factor = factors[i];
    return factor;
}

InputDialog* openValueEntry(QWidget* slider, const QString& label, const QString& initialText,
                            double lo, double hi, const std::optional<QColor>& confirmColor,
                            std::function<void(double)> onValue) {
    // The validation tests lo first and hi second, so reversed bounds would reject every number.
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
    // The callback gets text, so it is parsed a second time here; an empty onValue is skipped.
    return AlertDialogs::showInputDialog(
        slider, QStringLiteral("Enter new value for ") + label,
        [onValue](const QString& text) {
            // The dialog only confirms text that passed the validation above.
            if (const std::optional<double> v = parseNumberInput(text); v && onValue) onValue(*v);
        },
        QStringLiteral("Enter Value"), initialText, options);
}

}  // namespace slider_math
