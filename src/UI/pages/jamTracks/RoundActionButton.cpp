#include "UI/pages/jamTracks/RoundActionButton.h"

#include <QEvent>

#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"

RoundActionButton::RoundActionButton(char32_t glyph, const QString& name, QWidget* parent)
    : QToolButton(parent) {
    setObjectName(QStringLiteral("RoundActionButton"));
    setFixedSize(diameter, diameter);
    setIconSize(QSize(28, 28));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }"
                       "QToolButton:pressed { background: %3; }")
            .arg(AppColors::blue.name())
            .arg(diameter / 2)
            .arg(AppColors::blue.darker(130).name()));
    setGlyph(glyph, name);
    parent->installEventFilter(this);
    place();
    raise();
}

void RoundActionButton::setGlyph(char32_t glyph, const QString& name) {
    _glyph = glyph;
    setIcon(MaterialIcons::icon(glyph, AppColors::white));
    setAccessibleName(name);
    setToolTip(name);
}

bool RoundActionButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QToolButton::eventFilter(watched, event);
}

void RoundActionButton::place() {
    const QWidget* p = parentWidget();
    move(p->width() - margin - diameter, p->height() - margin - diameter);
    raise();
}
