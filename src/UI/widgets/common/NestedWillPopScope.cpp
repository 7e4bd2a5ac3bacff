/*
 * Decides whether a screen may be left by passing a question through nested guards. Each scope is
 * a child object of its host widget and finds its encloser by walking up the widget tree; the
 * encloser remembers the latest one registered. maybePop() collects the outermost scopes of a
 * route and asks them in turn, and each lets its shown inner scope answer before its own callback.
 * Answers travel through callbacks and may come much later, so scopes are held by QPointer and
 * checked before use.
 */
#include "UI/widgets/common/NestedWillPopScope.h"

#include <QEvent>
#include <QWidget>
#include <memory>
#include <utility>

NestedWillPopScope::NestedWillPopScope(QWidget* host, Callback onWillPop)
    : QObject(host), _callback(std::move(onWillPop)) {
    host->installEventFilter(this);
    registerWithEnclosing();
    // Scopes made inside the host before this one existed belong to it too.
    const auto inner = host->findChildren<NestedWillPopScope*>();
    // Only scopes whose nearest encloser is this one are taken; deeper ones belong to a scope in
    // between. With several, the last one found stays as the descendant.
    for (NestedWillPopScope* s : inner)
        if (s != this && of(s->host()->parentWidget()) == this) _descendant = s;
}

QWidget* NestedWillPopScope::host() const {
    return static_cast<QWidget*>(parent());
}

NestedWillPopScope* NestedWillPopScope::of(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        // Scopes are direct children of their host, so searching direct children at each step up
        // yields the nearest one.
        if (auto* scope = w->findChild<NestedWillPopScope*>(QString(), Qt::FindDirectChildrenOnly))
            return scope;
    }
    return nullptr;
}

void NestedWillPopScope::registerWithEnclosing() {
    QWidget* h = host();
    if (NestedWillPopScope* enclosing = of(h->parentWidget()); enclosing && enclosing != this)
        enclosing->_descendant = this;
}

bool NestedWillPopScope::eventFilter(QObject* watched, QEvent* event) {
    // A host moved to another parent may now stand inside a different scope, which has to learn of
    // it.
    if (watched == parent() && event->type() == QEvent::ParentChange) registerWithEnclosing();
    return QObject::eventFilter(watched, event);
}

NestedWillPopScope* NestedWillPopScope::shownDescendant() const {
    auto shown = [this](NestedWillPopScope* s) {
        // Visibility is judged relative to this host, so an inner scope on a hidden tab is passed
        // over, while one in a host that is itself not shown yet still counts.
        return s && s != this && s->host()->isVisibleTo(host());
    };
    if (shown(_descendant.data())) return _descendant.data();
    // Inner scopes of pages that take turns (tabs, stacked pages): the one that shows.
    const auto all = host()->findChildren<NestedWillPopScope*>();
    // Searched from the end, so the last match found wins. Scopes nested deeper are left to their
    // own encloser, which asks them in its turn.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (shown(*it) && of((*it)->host()->parentWidget()) == this) return *it;
    return nullptr;
}

void NestedWillPopScope::onWillPop(Answer answer) {
    if (NestedWillPopScope* inner = shownDescendant()) {
        QPointer<NestedWillPopScope> self(this);
        inner->onWillPop([self, answer](bool mayLeave) {
            if (!mayLeave) {
                answer(false);
                return;
            }
            // Gone while the inner scope decided: stay, the safe answer.
            if (!self) {
                answer(false);
                return;
            }
            self->askOwn(answer);
        });
        return;
    }
    askOwn(std::move(answer));
}

void NestedWillPopScope::askOwn(Answer answer) {
    if (!_callback) {
        // A scope without a callback has no objection of its own.
        answer(true);
        return;
    }
    _callback(std::move(answer));
}

namespace {

// Asks one after the other; the first refusal ends it. Kept alive by the answer
// callbacks still pending.
struct AskChain : std::enable_shared_from_this<AskChain> {
    QList<NestedWillPopScope::Callback> askers;
    NestedWillPopScope::Answer answer;

    void ask(int i) {
        // Past the last asker nobody has refused. With two askers the calls run ask(0), ask(1),
        // ask(2), and the last answers true; an empty list does so at once.
        if (i >= askers.size()) {
            answer(true);
            return;
        }
        // The pending callback holds this reference, so the chain outlives askInTurn() when an
        // answer comes later.
        auto self = shared_from_this();
        askers.at(i)([self, i](bool mayLeave) {
            if (!mayLeave)
                self->answer(false);
            else
                self->ask(i + 1);
        });
    }
};

}  // namespace

void NestedWillPopScope::askInTurn(QList<Callback> askers, Answer answer) {
    auto chain = std::make_shared<AskChain>();
    chain->askers = std::move(askers);
    chain->answer = std::move(answer);
    chain->ask(0);
}

void NestedWillPopScope::maybePop(QWidget* route, Answer answer) {
    QList<QPointer<NestedWillPopScope>> outermost;
    // A scope on the route itself reaches the inner ones through onWillPop(), so it is the only
    // one to ask.
    if (auto* own = route->findChild<NestedWillPopScope*>(QString(), Qt::FindDirectChildrenOnly)) {
        outermost.append(own);
    } else {
        const auto all = route->findChildren<NestedWillPopScope*>();
        for (NestedWillPopScope* s : all) {
            NestedWillPopScope* enclosing = of(s->host()->parentWidget());
            // An encloser above the route does not count: the scope is then still the outermost
            // within this screen.
            const bool enclosedInRoute =
                enclosing && (enclosing->host() == route || route->isAncestorOf(enclosing->host()));
            // Prepending reverses the order of the search, so the scope found last is asked first.
            if (!enclosedInRoute) outermost.prepend(s);
        }
    }
    QList<Callback> askers;
    for (NestedWillPopScope* scope : std::as_const(outermost)) {
        askers.append([scope = QPointer<NestedWillPopScope>(scope)](Answer answer) {
            // Gone meanwhile: nothing left to ask.
            if (scope)
                scope->onWillPop(std::move(answer));
            else
                answer(true);
        });
    }
    askInTurn(std::move(askers), std::move(answer));
}

void NestedWillPopScope::maybeClose(QWidget* route, Answer answer) {
    // The scopes read it as they are asked; a question they leave open (a dialog) is
    // answered later, for the close it was asked for.
    const bool was = std::exchange(s_closingWindow, true);
    maybePop(route, std::move(answer));
    // Restoring the earlier value instead of false keeps the flag set for an outer maybeClose()
    // still running.
    s_closingWindow = was;
}
