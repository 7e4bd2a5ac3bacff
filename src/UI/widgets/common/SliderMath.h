#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

class InputDialog;
class QFont;
class QPainter;
class QRectF;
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
// "x0.5", "x0.25", ...: the factor in its shortest decimal form.
QString fineFactorText(double factor);
// The factor for a pointer at distance d from the slider's middle line, with the
// thresholds given in the slider's own thickness (each test strictly greater than).
double fineFactor(double distance, double thickness, const double (&thresholds)[4]);

// The slider's texts in its 20 px font: label and value at the two ends of rect (the label
// at the start of a horizontal slider, at the foot of a vertical one), and the fine
// factor in the middle while it is below 1. On a vertical slider a text wider than rect
// is drawn smaller, down to 8 px, so that it is not cut.
// The pixel size, at most 20, at which text in font fits width (never below 8).
int fittedPixelSize(QFont font, const QString& text, double width);
void paintTexts(QPainter& p, QFont font, const QColor& pen, const QRectF& rect, bool vertical,
                const QString& label, const QString& value, double fineFactor);

// Opens "Enter Value" for a slider: the number typed must be finite and lie between
// lo and hi inclusive (in either order), else "Value not valid".
InputDialog* openValueEntry(QWidget* slider, const QString& label, const QString& initialText,
                            double lo, double hi, const std::optional<QColor>& confirmColor,
                            std::function<void(double)> onValue);

}  // namespace slider_math
