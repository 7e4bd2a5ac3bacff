#include "UI/widgets/common/WindowPage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/common/NestedWillPopScope.h"

WindowPage::WindowPage(const QString& title, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("WindowPageBar"));
    bar->setFixedHeight(56);
    bar->setStyleSheet(
        QStringLiteral("#WindowPageBar { background: %1; }").arg(AppColors::primary.name()));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 16, 0);
    row->setSpacing(12);
    _back = new QToolButton(bar);
    _back->setIcon(MaterialIcons::icon(MaterialIcons::arrowBack, AppColors::white));
    _back->setIconSize(QSize(24, 24));
    _back->setFixedSize(48, 48);
    _back->setAutoRaise(true);
    _back->setFocusPolicy(Qt::NoFocus);
    _back->setToolTip(QStringLiteral("Back"));
    _back->setAccessibleName(QStringLiteral("Back"));
    connect(_back, &QToolButton::clicked, this, &WindowPage::back);
    row->addWidget(_back);
    _title = new QLabel(title, bar);
    QFont f = _title->font();
    f.setPixelSize(20);
    _title->setFont(f);
    row->addWidget(_title, 1);
    outer->addWidget(bar);

    _body = new QVBoxLayout();
    _body->setContentsMargins(0, 0, 0, 0);
    _body->setSpacing(0);
    outer->addLayout(_body, 1);
}

QString WindowPage::title() const {
    return _title->text();
}

void WindowPage::open(QWidget* context, WindowPage* page) {
    QWidget* window = context ? context->window() : nullptr;
    if (window) {
        page->setParent(window);
        page->setGeometry(window->rect());
        window->installEventFilter(page);
    }
    page->show();
    page->raise();
    page->setFocus();
}

void WindowPage::back() {
    if (_closing || _asking) return;
    _asking = true;
    QPointer<WindowPage> self(this);
    NestedWillPopScope::maybePop(this, [self](bool mayLeave) {
        if (!self) return;
        self->_asking = false;
        if (mayLeave) self->closePage();
    });
}

void WindowPage::closePage() {
    if (_closing) return;
    _closing = true;
    Q_EMIT closed();
    close();
}

bool WindowPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void WindowPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppColors::pageBackground);
}
