#include "UI/widgets/common/PageNavigator.h"

#include <QApplication>
#include <QEvent>
#include <QStyleHints>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "UI/utils/FocusOrder.h"
#include "UI/widgets/common/SnackBar.h"
#include "UI/widgets/common/WindowPage.h"

namespace {

// A stop of the Tab round inside root, as the toolkit's own round chooses them; from is
// where the focus stands. A control's parts behind a focus proxy are no stops of their
// own going the proxy's way.
bool isTabStop(QWidget* w, const QWidget* root, const QWidget* from, bool next) {
    const Qt::FocusPolicy flag =
        QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls
            ? Qt::TabFocus
            : Qt::StrongFocus;
    QWidget* proxy = w;
    while (proxy->focusProxy()) proxy = proxy->focusProxy();
    const bool takes = proxy->isEnabled() && (proxy->focusPolicy() & flag) == flag;
    const bool part = proxy != w && (next ? proxy->isAncestorOf(w) : w->isAncestorOf(proxy));
    return takes && !part && w->isEnabled() && root->isAncestorOf(w) && w->isVisibleTo(root) &&
           proxy != from;
}

// A control the focus can go back to: shown, enabled and a stop of Tab.
bool takesFocusBack(const QWidget* w, const QWidget* window) {
    return w && w->window() == window && w->isVisible() && w->isEnabled() &&
           (w->focusPolicy() & Qt::TabFocus) && !PageNavigator::isCovered(w);
}

// The first control of root in reading order that can have the focus.
QWidget* firstStop(QWidget* root) {
    for (QWidget* w : focus_order::readingOrder(root))
        if (takesFocusBack(w, root->window())) return w;
    return nullptr;
}

// A plain widget opened as a page: it fills the page's body.
class BodyPage : public WindowPage {
public:
    BodyPage(QWidget* content, const QString& title) : WindowPage(title) {
        content->setParent(this);
        body()->addWidget(content, 1);
    }
};

}  // namespace

PageNavigator::PageNavigator(QWidget* root, QWidget* parent) : QStackedWidget(parent), _root(root) {
    setObjectName(QStringLiteral("PageNavigator"));
    addWidget(root);
}

PageNavigator::PageNavigator(QWidget* window, OverWindow)
    : QStackedWidget(window), _overWindow(true) {
    setObjectName(QStringLiteral("WindowPages"));
    // Only its pages show, each over the whole window above the notices' strip.
    hide();
    window->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &PageNavigator::keepFocusOnTop);
    connect(&SnackBarPlacement::instance(), &SnackBarPlacement::changed, this,
            [this](QWidget* host) {
                if (host == parentWidget()) placeOverWindow();
            });
}

// Over the whole window, its background under the notices too; its controls above them.
void PageNavigator::placeOverWindow(WindowPage* page) const {
    QWidget* window = parentWidget();
    page->setGeometry(window->rect());
    const int room = window->height() - SnackBar::stripTop(window);
    if (page->layout() && page->layout()->contentsMargins().bottom() != room) {
        page->layout()->setContentsMargins(0, 0, 0, room);
        page->layout()->activate();
    }
}

void PageNavigator::placeOverWindow() {
    for (const Entry& e : std::as_const(_pages))
        if (e.frame) placeOverWindow(e.frame);
}

PageNavigator::~PageNavigator() {
    disconnect(&SnackBarPlacement::instance(), nullptr, this, nullptr);
    // Its pages may outlive it by a moment (they go with the window or the tab).
    for (const Entry& e : std::as_const(_pages))
        if (e.frame) disconnect(e.frame, nullptr, this, nullptr);
}

PageNavigator* PageNavigator::overWindow(QWidget* context) {
    QWidget* window = context ? context->window() : nullptr;
    if (!window) return nullptr;
    const auto own = window->findChildren<PageNavigator*>(QString(), Qt::FindDirectChildrenOnly);
    for (PageNavigator* nav : own)
        if (nav->_overWindow) return nav;
    return new PageNavigator(window, OverWindow{});
}

PageNavigator* PageNavigator::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* page = qobject_cast<const WindowPage*>(w); page && page->navigator())
            return page->navigator();
        if (w != widget)
            if (auto* nav = qobject_cast<const PageNavigator*>(w))
                return const_cast<PageNavigator*>(nav);
    }
    if (auto* self = qobject_cast<const PageNavigator*>(widget))
        return const_cast<PageNavigator*>(self);
    return nullptr;
}

// ---- opening -----------------------------------------------------------------------------

void PageNavigator::open(WindowPage* page) {
    place(page, page);
}

void PageNavigator::place(WindowPage* page, QWidget* content) {
    page->_navigator = this;
    page->setNested(!_overWindow);
    // The window's own focus, also while a dialog has the keyboard.
    QWidget* opener = window()->focusWidget();
    _pages.append(Entry{page, content, opener});
    connect(page, &QObject::destroyed, this, &PageNavigator::forget);
    if (_overWindow) {
        QWidget* window = parentWidget();
        page->setParent(window);
        placeOverWindow(page);
        page->show();
        page->raise();
        page->setFocus(Qt::OtherFocusReason);
    } else {
        addWidget(page);
        setCurrentWidget(page);
        page->show();
    }
    Q_EMIT pagesChanged();
}

QWidget* PageNavigator::push(QWidget* page, const QString& title) {
    place(new BodyPage(page, title), page);
    page->show();
    return page;
}

QWidget* PageNavigator::push(QWidget* page) {
    return push(page, page->windowTitle());
}

// ---- closing -----------------------------------------------------------------------------

PageNavigator::Entry* PageNavigator::entryOf(const WindowPage* frame) {
    for (Entry& e : _pages)
        if (e.frame == frame) return &e;
    return nullptr;
}

void PageNavigator::forget(const QObject*) {
    const qsizetype before = _pages.size();
    _pages.removeIf([](const Entry& e) { return e.frame.isNull(); });
    if (_pages.size() != before) Q_EMIT pagesChanged();
}

void PageNavigator::back() {
    for (auto it = _pages.crbegin(); it != _pages.crend(); ++it)
        if (it->frame) return back(it->frame);
}

void PageNavigator::back(WindowPage* page) {
    Entry* entry = entryOf(page);
    // A second press while the page decides (it may be stopping a player) waits.
    if (!entry || entry->asking) return;
    entry->asking = true;
    QPointer<PageNavigator> self(this);
    QPointer<WindowPage> frame(page);
    NestedWillPopScope::maybePop(page, [self, frame](bool mayLeave) {
        if (!self || !frame) return;
        if (Entry* e = self->entryOf(frame)) e->asking = false;
        if (mayLeave) self->close(frame);
    });
}

void PageNavigator::pop() {
    for (auto it = _pages.crbegin(); it != _pages.crend(); ++it)
        if (it->frame) return close(it->frame);
}

void PageNavigator::close(WindowPage* page) {
    const qsizetype at = std::find_if(_pages.cbegin(), _pages.cend(),
                                      [page](const Entry& e) { return e.frame == page; }) -
                         _pages.cbegin();
    if (at >= _pages.size()) return;
    QWidget* focus = window()->focusWidget();
    const bool hadFocus = focus && (focus == page || page->isAncestorOf(focus));
    const QPointer<QWidget> opener = _pages.at(at).opener;
    _pages.removeAt(at);
    disconnect(page, &QObject::destroyed, this, &PageNavigator::forget);
    // Its opener hears of it while the page is still whole (the song editor's edits are
    // saved from here).
    Q_EMIT page->closed();
    WindowPage* top = topFrame();
    if (!_overWindow) setCurrentWidget(top ? static_cast<QWidget*>(top) : _root);
    // Before the page hides: hidden with the focus, it would hand it to the next control
    // of the window, under it or not.
    if (hadFocus) giveFocusBack(opener, top);
    if (!_overWindow) removeWidget(page);
    // Deferred: the page may be the one whose button asked to leave.
    page->hide();
    page->setParent(nullptr);
    page->deleteLater();
    Q_EMIT pagesChanged();
}

void PageNavigator::giveFocusBack(QWidget* opener, WindowPage* top) {
    QWidget* shown = top ? static_cast<QWidget*>(top) : _overWindow ? parentWidget() : _root;
    QWidget* back = nullptr;
    if (takesFocusBack(opener, window()) && (!top || top->isAncestorOf(opener))) back = opener;
    if (!back) back = firstStop(shown);
    if (!back) back = shown;
    back->setFocus(Qt::OtherFocusReason);
}

void PageNavigator::closeAll(Answer done) {
    forget(nullptr);
    if (_pages.isEmpty()) {
        done(true);
        return;
    }
    Entry& top = _pages.last();
    // Its guard is still deciding on an earlier request: the page stays for now.
    if (top.asking) {
        done(false);
        return;
    }
    top.asking = true;
    QPointer<PageNavigator> self(this);
    QPointer<WindowPage> frame(top.frame);
    NestedWillPopScope::maybePop(frame, [self, frame, done](bool mayLeave) {
        if (!self) {
            done(false);
            return;
        }
        if (Entry* e = self->entryOf(frame)) e->asking = false;
        if (!mayLeave) {
            done(false);
            return;
        }
        if (frame) self->close(frame);
        self->closeAll(done);
    });
}

// ---- what shows --------------------------------------------------------------------------

WindowPage* PageNavigator::topFrame() const {
    for (auto it = _pages.crbegin(); it != _pages.crend(); ++it)
        if (it->frame) return it->frame;
    return nullptr;
}

bool PageNavigator::covers(const QWidget* widget) const {
    WindowPage* top = _overWindow ? topFrame() : nullptr;
    QWidget* window = parentWidget();
    if (!top || !widget || widget->window() != window || widget == window) return false;
    if (widget == top || top->isAncestorOf(widget)) return false;
    // The window's child that holds widget lies under the page when stacked below it (a
    // notice raised over the page does not).
    const QWidget* child = widget;
    while (child->parentWidget() != window) child = child->parentWidget();
    const QObjectList& order = window->children();
    return order.indexOf(child) < order.indexOf(top);
}

bool PageNavigator::isCovered(const QWidget* widget) {
    QWidget* window = widget ? widget->window() : nullptr;
    if (!window) return false;
    const auto own = window->findChildren<PageNavigator*>(QString(), Qt::FindDirectChildrenOnly);
    for (const PageNavigator* nav : own)
        if (nav->_overWindow) return nav->covers(widget);
    return false;
}

bool PageNavigator::moveFocus(WindowPage* page, bool next) {
    if (!_overWindow || page != topFrame()) return false;
    QWidget* from = QApplication::focusWidget();
    if (!from || !page->isAncestorOf(from)) from = page;
    // The window's whole focus chain from the focus on, as the toolkit walks it, with
    // the stops of this page kept: the next one, or the one before it.
    QWidget* to = nullptr;
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (!isTabStop(w, page, from, next)) continue;
        to = w;
        if (next) break;
    }
    if (to)
        to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    else
        page->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    return true;
}

void PageNavigator::keepFocusOnTop(QWidget* old, QWidget* now) {
    if (_redirecting || !covers(now)) return;
    WindowPage* top = topFrame();
    _redirecting = true;
    if (old && top->isAncestorOf(old) && takesFocusBack(old, window()))
        old->setFocus(Qt::OtherFocusReason);
    else if (QWidget* first = firstStop(top))
        first->setFocus(Qt::OtherFocusReason);
    else
        top->setFocus(Qt::OtherFocusReason);
    _redirecting = false;
}

QList<QWidget*> PageNavigator::stack() const {
    QList<QWidget*> pages;
    for (const Entry& e : _pages)
        if (e.frame && e.page) pages.append(e.page.data());
    return pages;
}

QWidget* PageNavigator::topPage() const {
    const QList<QWidget*> pages = stack();
    return pages.isEmpty() ? nullptr : pages.last();
}

QList<PageNavigator*> PageNavigator::shownIn(QWidget* window) {
    QList<PageNavigator*> shown;
    if (!window) return shown;
    const auto all = window->findChildren<PageNavigator*>();
    for (PageNavigator* nav : all)
        if (nav->_overWindow && nav->depth() > 0) shown.append(nav);
    for (PageNavigator* nav : all)
        if (!nav->_overWindow && nav->depth() > 0 && nav->isVisible()) shown.append(nav);
    return shown;
}

void PageNavigator::closeAllIn(QWidget* window, Answer done) {
    QList<NestedWillPopScope::Callback> navigators;
    for (PageNavigator* nav : shownIn(window)) {
        navigators.append([nav = QPointer<PageNavigator>(nav)](Answer answer) {
            if (nav)
                nav->closeAll(std::move(answer));
            else
                answer(true);
        });
    }
    NestedWillPopScope::askInTurn(std::move(navigators), std::move(done));
}

bool PageNavigator::isOverWindowPage(QWidget* window, const QWidget* widget) {
    // A popup or a dialog of a page is a window of its own, with keys of its own.
    if (!widget || widget->window() != window) return false;
    PageNavigator* nav = of(widget);
    return nav && nav->_overWindow && nav->parentWidget() == window;
}

void PageNavigator::addLeaveGuard(QWidget* page, NestedWillPopScope::Callback guard) {
    new NestedWillPopScope(page, std::move(guard));
}

bool PageNavigator::eventFilter(QObject* watched, QEvent* event) {
    if (_overWindow && watched == parentWidget() && event->type() == QEvent::Resize)
        placeOverWindow();
    return QStackedWidget::eventFilter(watched, event);
}
