/*
 * Builds a title and a row of push buttons, each tied to one device value, and paints them by
 * style sheet. The setters store their input and call refresh(), which works out the marked button
 * and all colours afresh, so they can be called in any order. A click emits the button's device
 * value and leaves the mark alone until setValue() brings a new value.
 */
#include "UI/widgets/common/ModeControl.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <limits>

#include "UI/theme/AppColors.h"
#include "UI/theme/TextContrast.h"
#include "UI/widgets/common/SliderMath.h"

namespace {

// Takes away the given share of the saturation and keeps hue, lightness and alpha: with amount
// 0.8, a saturation of 0.9 becomes 0.18.
QColor desaturate(const QColor& c, double amount) {
    QColor hsl = c.toHsl();
    hsl.setHslF(hsl.hslHueF(), hsl.hslSaturationF() * static_cast<float>(1.0 - amount),
                hsl.lightnessF(), hsl.alphaF());
    return hsl.toRgb();
}

}  // namespace

ModeControl::ModeControl(QWidget* parent) : QWidget(parent), _color(AppColors::blue) {
    setMaximumHeight(45);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(0);
    _title = new QLabel(this);
    QFont f = _title->font();
    f.setPixelSize(20);
    _title->setFont(f);
    row->addWidget(_title);
    row->addStretch(1);
    _buttonRow = new QHBoxLayout();
    _buttonRow->setSpacing(0);
    row->addLayout(_buttonRow);
}

void ModeControl::setOptions(const QString& title, const QStringList& labels,
                             const QList<int>& midiValues) {
    _title->setText(title);
    // Deleting a button also takes it out of the layout, so the new ones start in an empty row.
    qDeleteAll(_buttons);
    _buttons.clear();
    _midiValues = midiValues;
    // Entries without a partner get no button: three labels with two values make two buttons.
    const int n = std::min<int>(labels.size(), midiValues.size());
    for (int i = 0; i < n; ++i) {
        auto* b = new QPushButton(labels.at(i), this);
        QFont f = b->font();
        f.setPixelSize(20);
        b->setFont(f);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::TabFocus);
        // Copied into the handler, so a click does not depend on the button's position in the
        // lists.
        const int midi = midiValues.at(i);
        connect(b, &QPushButton::clicked, this, [this, midi] { Q_EMIT changed(midi); });
        _buttonRow->addWidget(b);
        _buttons.append(b);
    }
    refresh();
}

void ModeControl::setValue(double value) {
    _value = value;
    refresh();
}

void ModeControl::setColor(const QColor& color) {
    _color = color;
    refresh();
}

void ModeControl::setControlEnabled(bool enabled) {
    _enabled = enabled;
    refresh();
}

QPushButton* ModeControl::button(int index) const {
    return index >= 0 && index < _buttons.size() ? _buttons.at(index) : nullptr;
}

int ModeControl::indexByValue(const QList<int>& midiValues, double value) {
    // NaN and infinity have no nearest position, so the first one is taken if there is any.
    if (!std::isfinite(value)) return midiValues.isEmpty() ? -1 : 0;
    const double v = std::round(value);
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < midiValues.size(); ++i) {
        const double d = std::abs(midiValues.at(i) - v);
        // The strict comparison lets the first of two equally near positions win. With values 0,
        // 64 and 127, a value of 95.6 rounds to 96 and lies 96, 32 and 31 away, giving index 2; a
        // value of 32 is 32 away from both 0 and 64, giving index 0.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void ModeControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // refresh() changes style sheets but no enabled state, so it does not bring this event about
    // again.
    if (event->type() == QEvent::EnabledChange) refresh();
}

void ModeControl::refresh() {
    // Cut to the number of buttons, since _midiValues may be longer than the labels were; the mark
    // then cannot fall on a position without a button.
    _marked = indexByValue(_midiValues.mid(0, _buttons.size()), _value);
    // Either switch greys the control: its own flag or the widget's enabled state, which also
    // follows its parents.
    const QColor c = _enabled && isEnabled() ? _color : desaturate(_color, 0.8);
    // The texts in the colour stand on a page or a card (grey 850 the lighter of the two),
    // the chosen one is white on the darkened colour: both kept readable whatever the
    // colour (a red amplifier or a purple modulation slot were not).
    const QColor markedFill = text_contrast::fillUnderWhite(slider_math::darken(c, 0.3));
    const QColor text = text_contrast::readableOn(c, AppColors::grey850);
    _title->setStyleSheet(QStringLiteral("color: white;"));
    for (int i = 0; i < _buttons.size(); ++i) {
        // The outer corners of the row are rounded by 12 pixels and the inner ones are square; a
        // lone button is both first and last and gets all four. Buttons after the first drop their
        // left border, so neighbours share a single 2 pixel line.
        const bool first = i == 0;
        const bool last = i == _buttons.size() - 1;
        const QString radius = QStringLiteral(
                                   "border-top-left-radius: %1px; "
                                   "border-bottom-left-radius: %1px; "
                                   "border-top-right-radius: %2px; "
                                   "border-bottom-right-radius: %2px;")
                                   .arg(first ? 12 : 0)
                                   .arg(last ? 12 : 0);
        const bool marked = i == _marked;
        _buttons.at(i)->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: %2; border: 2px solid %3; %4 "
                           "padding: 2px 12px; %5 }")
                .arg(marked ? QStringLiteral("white") : text.name(),
                     marked ? markedFill.name() : QStringLiteral("transparent"), c.name(), radius,
                     first ? QString() : QStringLiteral("border-left-width: 0px;")));
    }
}
