/*
 * Builds a page as a coloured bar over an empty body layout and leaves showing, leaving and
 * closing it to the navigator that holds it. The constructor makes the bar in its whole-window
 * form, and setNested later gives the same widgets the measures for a tab. back, closePage and
 * focusNextPrevChild test _navigator first, since it is null until the page is opened. Without a
 * navigator, closePage still closes the page and focus follows Qt's own chain, but back does
 * nothing.
 */
#include "UI/widgets/common/WindowPage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/common/PageNavigator.h"

WindowPage::WindowPage(const QString& title, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    _bar = new QWidget(this);
    _bar->setObjectName(QStringLiteral("WindowPageBar"));
    // A plain child widget is transparent by default, so the bar fills itself with the Window
    // colour set on its palette below.
    _bar->setAutoFillBackground(true);
    QPalette pal = _bar->palette();
    pal.setColor(QPalette::Window, AppColors::primary);
    _bar->setPalette(pal);
    _barRow = new QHBoxLayout(_bar);
    _back = new QToolButton(_bar);
    _back->setObjectName(QStringLiteral("back"));
    _back->setIcon(MaterialIcons::icon(MaterialIcons::arrowBack, AppColors::white));
    _back->setIconSize(QSize(24, 24));
    _back->setAutoRaise(true);
    _back->setCursor(Qt::PointingHandCursor);
    _back->setToolTip(QStringLiteral("Back"));
    _back->setAccessibleName(QStringLiteral("Back"));
    connect(_back, &QToolButton::clicked, this, &WindowPage::back);
    _barRow->addWidget(_back);
    _title = new QLabel(title, _bar);
    _title->setObjectName(QStringLiteral("PageTitle"));
    QFont f = _title->font();
    f.setPixelSize(20);
    _title->setFont(f);
    _barRow->addWidget(_title, 1);
    outer->addWidget(_bar);

    _body = new QVBoxLayout();
    _body->setContentsMargins(0, 0, 0, 0);
    _body->setSpacing(0);
    outer->addLayout(_body, 1);
    // Sets the sizes and margins of the bar and the back button, so it has to follow their
    // creation.
    setNested(false);
}

void WindowPage::setNested(bool nested) {
    _nested = nested;
    // The tab's bar sits lower, under the main screen's own bar.
    _bar->setFixedHeight(nested ? 48 : 56);
    _barRow->setContentsMargins(4, 0, nested ? 12 : 16, 0);
    _barRow->setSpacing(nested ? 8 : 12);
    if (nested) {
        // setFixedSize pins both minimum and maximum, so both are released here; otherwise a page
        // once set up for the window would keep its 48-pixel button in the 48-pixel bar.
        _back->setMinimumSize(0, 0);
        _back->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        _back->setFocusPolicy(Qt::TabFocus);
    } else {
        _back->setFixedSize(48, 48);
        _back->setFocusPolicy(Qt::NoFocus);
    }
}

void WindowPage::addBarWidget(QWidget* widget) {
    widget->setParent(_bar);
    _barRow->addWidget(widget);
}

PageNavigator* WindowPage::navigator() const {
    return _navigator.data();
}

// The focus leaves while the page is still a page: QWidget's own destructor would take it
// away only once the page is a plain widget, and the navigator's focus watch then sees a
// page that is no longer one.
WindowPage::~WindowPage() {
    // isAncestorOf is false for the page itself, hence the separate comparison with this.
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == this || isAncestorOf(focus))) focus->clearFocus();
}

QString WindowPage::title() const {
    return _title->text();
}

// Takes the page over either way: with no navigator over the window it is deleted once control
// returns to the event loop, so the caller must not keep the pointer.
void WindowPage::open(QWidget* context, WindowPage* page) {
    if (PageNavigator* navigator = PageNavigator::overWindow(context))
        navigator->open(page);
    else
        page->deleteLater();
}

void WindowPage::back() {
    if (_navigator) _navigator->back(this);
}

void WindowPage::closePage() {
    if (_navigator) {
        _navigator->close(this);
        return;
    }
    // Never opened: it goes all the same.
    Q_EMIT closed();
    // WA_DeleteOnClose makes this delete the page, so closed goes out first, while its listeners
    // can still use it.
    close();
}

bool WindowPage::focusNextPrevChild(bool next) {
    if (_navigator && _navigator->moveFocus(this, next)) return true;
    return QWidget::focusNextPrevChild(next);
}

void WindowPage::paintEvent(QPaintEvent*) {
    if (_nested) return;
    QPainter p(this);
    p.fillRect(rect(), AppColors::pageBackground);
}
