/*
 * Stateless builders of small styled widgets: each call makes a new one for the parent it is given
 * and keeps no pointer to it.
 */
#include "UI/pages/jamTracks/MediaRows.h"

#include <QLabel>

#include "UI/pages/jamTracks/JamListRow.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"

namespace media_rows {

JamListRow* arrowRow(const QString& text, QWidget* parent) {
    auto* row = new JamListRow(text, QString(), parent);
    auto* arrow = new QLabel();
    arrow->setFixedSize(40, 40);
    arrow->setAlignment(Qt::AlignCenter);
    arrow->setPixmap(
        MaterialIcons::icon(MaterialIcons::keyboardArrowRight, AppColors::white).pixmap(24, 24));
    // Mouse events fall through the arrow to what lies under it, so a tap there counts as a tap on
    // the row.
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->setTrailing(arrow);
    return row;
}

QLabel* loadingLabel(QWidget* parent) {
    auto* label = new QLabel(QStringLiteral("Loading..."), parent);
    label->setAlignment(Qt::AlignCenter);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, AppColors::grey);
    label->setPalette(p);
    return label;
}

}  // namespace media_rows
