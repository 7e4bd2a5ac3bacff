#include "UI/widgets/AppBarTitle.h"

#include <QFontDatabase>
#include <QPainter>

#include "bluetooth/NuxDeviceControl.h"

AppBarTitle::AppBarTitle(QWidget* parent) : QLabel(parent) {
    QFont f = font();
    f.setPixelSize(20);
    // Medium where the family has such a face. Asked of a family without one (DejaVu
    // Sans has none) it draws as the regular face anyway, but as a font of its own to set
    // up before the first frame beside the sliders' regular 20.
    if (QFontDatabase::styles(f.family()).contains(QStringLiteral("Medium")))
        f.setWeight(QFont::Medium);
    setFont(f);
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto& control = NuxDeviceControl::instance();
    connect(&control, &NuxDeviceControl::presetNameChanged, this, &AppBarTitle::showName);
    showName(control.presetName());
}

QString AppBarTitle::titleFor(const QString& presetName) {
    if (presetName.trimmed().isEmpty()) return QStringLiteral("Tonewell");
    return presetName + QStringLiteral(" - Tonewell");
}

void AppBarTitle::showName(const QString& presetName) {
    setText(titleFor(presetName));
    setToolTip(text());
}

void AppBarTitle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const QRect r = contentsRect();
    p.drawText(r, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
}
