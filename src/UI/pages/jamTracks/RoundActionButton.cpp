/*
 * Keeps a round button in the bottom right corner of its parent. An event filter on the parent
 * calls place at each resize, and place works out the position from the parent's current size.
 */
#include "UI/pages/jamTracks/RoundActionButton.h"

#include <QEvent>

#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"

namespace {
constexpr int glyphSize = 28;
}  // namespace

// The padding comes to (56 - 28) / 2 = 14 around the glyph. The parent must not be null, as it is
// used at once.
RoundActionButton::RoundActionButton(char32_t glyph, const QString& name, QWidget* parent)
    : CircularButton(QIcon(), AppColors::blue, parent, glyphSize, (diameter - glyphSize) / 2) {
    setObjectName(QStringLiteral("RoundActionButton"));
    setFixedSize(sizeHint());
    setGlyph(glyph, name);
    parent->installEventFilter(this);
    place();
}

void RoundActionButton::setGlyph(char32_t glyph, const QString& name) {
    _glyph = glyph;
    setIcon(MaterialIcons::icon(glyph, AppColors::white));
    setAccessibleName(name);
    setToolTip(name);
}

bool RoundActionButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return CircularButton::eventFilter(watched, event);
}

void RoundActionButton::place() {
    const QWidget* p = parentWidget();
    // The circle, not the shadow below it, keeps the margin.
    const QPointF at = circle().topLeft();
    // In a parent 400 wide with the circle starting 4 inside the widget, x is 400 - 20 - 56 - 4 =
    // 320, so the circle ends at 380.
    move(p->width() - margin - diameter - int(at.x()),
         p->height() - margin - diameter - int(at.y()));
    raise();
}
