/*
 * Builds a page with one centred label, using the title as both its text and the page's object
 * name.
 */
#include "UI/mainTabs/EmptyTabPage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "UI/theme/AppColors.h"

EmptyTabPage::EmptyTabPage(const QString& title, QWidget* parent) : QWidget(parent), _title(title) {
    setObjectName(title);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(title, this);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setPixelSize(22);
    label->setFont(f);
    // Changes a copy of the palette, so the label's other colours stay.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, AppColors::grey);
    label->setPalette(pal);
    layout->addWidget(label);
}
