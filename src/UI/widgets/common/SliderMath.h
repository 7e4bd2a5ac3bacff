#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

class InputDialog;
class QFont;
class QPainter;
class QWidget;

// Shared arithmetic, texts and the typed-value dialog of the thick sliders.
namespace slider_math {

// min + fraction × (max − min); it does not snap to steps.
double lerp(double min, double max, double fraction);
// (value − min) / (max − min), or 0 when the range is empty: such a slider always
// shows its thumb at the start and reports min.
double unlerp(double min, double max, double value);
// The colour with its HSL lightness lowered by amount (not below 0).
QColor darken(const QColor& color, double amount = 0.15);

// A greyed slider, horizontal or vertical: its fill, its thumb and its texts.
inline const QColor kGreyedFill{66, 66, 66};
inline const QColor kGreyedThumb{97, 97, 97};
inline const QColor kGreyedText{117, 117, 117};
// "x0.5", "x0.25", ...: the factor in its shortest decimal form.
QString fineFactorText(double factor);
// The factor for a pointer at distance d from the slider's middle line, with the
// thresholds given in the slider's own thickness (each test strictly greater than).
double fineFactor(double distance, double thickness, const double (&thresholds)[4]);

// The pixel size, at most 20, at which text in font fits width (never below 8).
int fittedPixelSize(QFont font, const QString& text, double width);
// The pixel size, at most 20, whose line is no taller than height (never below 8).
int pixelSizeForLine(QFont font, double height);

// Where a slider's texts stand, so that its thumbs can be kept off them: a thumb drawn
// over a text hides it (white on a yellow or light thumb cannot be read).
struct TextBoxes {
    QRectF label;
    QRectF value;
    int labelPixelSize = 20;
    int valuePixelSize = 20;
};
// Horizontal: label and value at the two ends of rect, centred in its height, at pixelSize.
// Vertical: the value at the top and the label at the foot of rect, each made smaller
// until it fits the width (a narrow band would cut "-15.0").
TextBoxes textBoxes(QFont font, const QRectF& rect, bool vertical, int pixelSize,
                    const QString& label, const QString& value);

// The slider's texts in the boxes textBoxes gives for the same arguments, and the fine
// factor in the middle of rect while it is below 1.
void paintTexts(QPainter& p, QFont font, const QColor& pen, const QRectF& rect, bool vertical,
                int pixelSize, const QString& label, const QString& value, double fineFactor);

// Opens "Enter Value" for a slider: the number typed must be finite and lie between
// lo and hi inclusive (in either order), else "Value not valid".
InputDialog* openValueEntry(QWidget* slider, const QString& label, const QString& initialText,
                            double lo, double hi, const std::optional<QColor>& confirmColor,
                            std::function<void(double)> onValue);

}  // namespace slider_math
