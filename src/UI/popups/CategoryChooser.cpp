#include "UI/popups/CategoryChooser.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "UI/popups/AppDialog.h"
#include "UI/theme/AppColors.h"
#include "UI/widgets/common/DragScroll.h"
#include "UI/widgets/common/ScrollParent.h"
#include "platform/PresetsStorage.h"
#include "utilities/NameLength.h"

namespace {

// Asks its content for its size each time (the stock one keeps the first answer), so
// the dialog can grow with the error lines.
class ContentScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        if (!widget()) return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        return widget()->sizeHint() + QSize(frame, frame);
    }
};

}  // namespace

QLabel* CategoryChooser::errorLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppColors::red.name()));
    l->setWordWrap(true);
    l->hide();
    return l;
}

void CategoryChooser::showError(QLabel* label, const QString& text) {
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

CategoryChooser CategoryChooser::build(QWidget* dialog, const QColor& hintColor,
                                       const QString& category, std::function<void()> picked) {
    CategoryChooser c;
    c.scroll = new ContentScroll(dialog);
    c.scroll->setFrameShape(QFrame::NoFrame);
    c.scroll->setWidgetResizable(true);
    c.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not a stop of its own: Tab goes to what it holds.
    c.scroll->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget();
    c.column = new QVBoxLayout(content);
    c.column->setContentsMargins(0, 0, 0, 0);
    c.column->setSpacing(0);

    auto* heading = new QLabel(QStringLiteral("Categories"), content);
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(hintColor.name()));
    c.column->addWidget(heading);
    c.column->addSpacing(10);

    c.list = new QListWidget(content);
    c.list->setObjectName(QStringLiteral("CategoryList"));
    c.list->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid rgb(224, 224, 224); }"));
    const QScreen* screen =
        dialog && dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    c.list->setFixedHeight(std::max(80, (screen ? screen->size().height() : 800) / 4));
    c.list->addItems(PresetsStorage::instance().categoryNames());
    // Owned by the list.
    new ScrollParent(c.scroll->verticalScrollBar(), c.list);
    DragScroll::install(c.list);
    c.column->addWidget(c.list);
    c.column->addSpacing(8);

    c.column->addWidget(new QLabel(QStringLiteral("Category"), content));
    c.field = new QLineEdit(category, content);
    c.field->setMaxLength(maxNameLength);
    c.field->setObjectName(QStringLiteral("CategoryField"));
    c.field->setAccessibleName(QStringLiteral("Category"));
    c.column->addWidget(c.field);
    c.error = errorLabel(content);
    c.column->addWidget(c.error);
    // Opened on the field, the dialog offers its category to be typed over, as Tab into a
    // field does: typing after the old name would make a new category of both.
    c.field->selectAll();
    QLineEdit* field = c.field;
    const auto pick = [field, picked](QListWidgetItem* item) {
        field->setText(item->text());
        if (picked) picked();
    };
    QObject::connect(c.list, &QListWidget::itemClicked, field, pick);
    // The keyboard's way to pick one.
    QObject::connect(c.list, &QListWidget::itemActivated, field, pick);

    c.scroll->setWidget(content);
    // The dialog's own background shows through: the scroll area made both paint the
    // page's darker one.
    c.scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return c;
}

void CategoryChooser::fitDialog(QWidget* dialog) const {
    if (!dialog->isVisible()) return;
    scroll->widget()->updateGeometry();
    scroll->updateGeometry();
    if (dialog->layout()) dialog->layout()->activate();
    if (auto* d = qobject_cast<AppDialog*>(dialog))
        d->fitToScreen();
    else
        dialog->adjustSize();
}
