/*
 * Draws a battery glyph lying on its side with the charge written upright over it. setPercentage()
 * stores the value and shows or hides the widget with it; text() feeds both the painting and the
 * accessible name.
 */
#include "UI/widgets/BatteryIndicator.h"

#include <QPainter>

#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"

BatteryIndicator::BatteryIndicator(QWidget* parent) : QWidget(parent) {
    setFixedSize(iconSize, iconSize);
    setVisible(false);
}

void BatteryIndicator::setPercentage(std::optional<int> percent) {
    _percent = percent;
    setVisible(percent.has_value());
    setAccessibleName(percent ? QStringLiteral("Battery %1").arg(text()) : QString());
    update();
}

QString BatteryIndicator::text() const {
    return _percent ? QStringLiteral("%1%").arg(*_percent) : QString();
}

void BatteryIndicator::paintEvent(QPaintEvent*) {
    if (!_percent) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // With the centre as origin the glyph turns in place; restoring afterwards keeps the text
    // below upright.
    p.save();
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(90);
    MaterialIcons::paint(p, QRectF(-iconSize / 2.0, -iconSize / 2.0, iconSize, iconSize),
                         MaterialIcons::batteryFull, AppColors::white);
    p.restore();
    QFont f = font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(AppColors::black);
    p.drawText(rect(), Qt::AlignCenter, text());
}
