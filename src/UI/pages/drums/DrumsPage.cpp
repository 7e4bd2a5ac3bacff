#include "UI/pages/drums/DrumsPage.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "UI/pages/drums/DrumEditor.h"
#include "UI/widgets/common/DragScroll.h"

DrumsPage::DrumsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DrumsPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    DragScroll::install(scroll);
    // Not a stop of its own: Tab goes to the controls it holds, and scrolls to them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _editor = new DrumEditor();
    scroll->setWidget(_editor);
    column->addWidget(scroll);
}
