/*
 * Keeps pushed pages as a stack above a root widget and shows the topmost one. push() wraps a page
 * in a frame with a title bar; back() asks the leave guards of the top frame and calls pop() on
 * consent, while pop() removes at once. _pages lists the pushed frames but not the root, so an
 * empty list means that the root shows. pagesChanged is emitted last, when the list and the shown
 * widget already agree.
 */
#include "UI/pages/settings/PageNavigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/common/NestedWillPopScope.h"

PageNavigator::PageNavigator(QWidget* root, QWidget* parent) : QStackedWidget(parent), _root(root) {
    setObjectName(QStringLiteral("PageNavigator"));
    addWidget(root);
}

QWidget* PageNavigator::push(QWidget* page, const QString& title) {
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("PageFrame"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(frame);
    bar->setObjectName(QStringLiteral("PageBar"));
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, AppColors::primary);
    bar->setPalette(pal);
    bar->setFixedHeight(48);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 12, 0);
    row->setSpacing(8);
    auto* backButton = new QToolButton(bar);
    backButton->setObjectName(QStringLiteral("back"));
    backButton->setToolTip(QStringLiteral("Back"));
    backButton->setIcon(MaterialIcons::icon(MaterialIcons::arrowBack));
    backButton->setIconSize(QSize(24, 24));
    backButton->setAutoRaise(true);
    backButton->setCursor(Qt::PointingHandCursor);
    connect(backButton, &QToolButton::clicked, this, &PageNavigator::back);
    row->addWidget(backButton);
    auto* titleLabel = new QLabel(title, bar);
    titleLabel->setObjectName(QStringLiteral("PageTitle"));
    QFont f = titleLabel->font();
    f.setPixelSize(20);
    titleLabel->setFont(f);
    row->addWidget(titleLabel, 1);
    column->addWidget(bar);

    page->setParent(frame);
    column->addWidget(page, 1);
    addWidget(frame);
    // Listed before the frame becomes current, so a slot on currentChanged already finds the page
    // through topPage().
    _pages.append(Entry{frame, page});
    setCurrentWidget(frame);
    page->show();
    Q_EMIT pagesChanged();
    return page;
}

QWidget* PageNavigator::topPage() const {
    return _pages.isEmpty() ? nullptr : _pages.last().page.data();
}

void PageNavigator::back() {
    if (_pages.isEmpty() || _asking) return;
    QPointer<QWidget> frame = _pages.last().frame;
    if (!frame) {
        pop();
        return;
    }
    // A second press while the page decides (it may be stopping a player) waits.
    _asking = true;
    QPointer<PageNavigator> self(this);
    // The answer may come later. If by then the navigator or the frame is gone, or another page is
    // on top, nothing is popped.
    NestedWillPopScope::maybePop(frame, [self, frame](bool mayLeave) {
        if (!self) return;
        self->_asking = false;
        if (mayLeave && frame && !self->_pages.isEmpty() && self->_pages.last().frame == frame)
            self->pop();
    });
}

void PageNavigator::pop() {
    if (_pages.isEmpty()) return;
    // With A and B pushed, B leaves the list first, A is shown, and only then is B's frame taken
    // out; the next pop() shows the root.
    const Entry top = _pages.takeLast();
    setCurrentWidget(_pages.isEmpty() ? _root : _pages.last().frame.data());
    if (top.frame) {
        removeWidget(top.frame);
        // Deferred: the page may be the one whose button asked to leave.
        top.frame->hide();
        top.frame->setParent(nullptr);
        top.frame->deleteLater();
    }
    Q_EMIT pagesChanged();
}

PageNavigator* PageNavigator::of(const QWidget* widget) {
    // The search starts at the parent: for a navigator inside another one the outer is found, and
    // widget itself counts only when no ancestor is a navigator.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* nav = qobject_cast<PageNavigator*>(w)) return nav;
    if (auto* self = qobject_cast<const PageNavigator*>(widget))
        return const_cast<PageNavigator*>(self);
    return nullptr;
}
