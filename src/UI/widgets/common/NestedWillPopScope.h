#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// A guard on leaving a screen (the window's close request, a back key): a widget
// holding a scope is asked before its screen goes. Scopes nest: the innermost one is
// asked first and may refuse alone; an outer scope's own callback runs only when every
// inner scope allows it.
//
// The scope lives as a child object of its host widget. When the host is created
// inside another scope's host (or moved there), this scope becomes that scope's
// descendant, replacing an earlier one. A descendant that has been deleted or hidden
// is passed over for another inner scope that shows (the page of the tab in view).
class NestedWillPopScope : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(bool mayLeave)>;
    // Gets the answer to give, now or later (after a dialog, say). Call it once.
    using Callback = std::function<void(Answer)>;

    NestedWillPopScope(QWidget* host, Callback onWillPop);

    QWidget* host() const;
    NestedWillPopScope* descendant() const { return _descendant.data(); }

    // The scope on widget or on its nearest ancestor that has one, or nullptr.
    static NestedWillPopScope* of(QWidget* widget);

    // Asks the descendant first, then this scope's own callback.
    void onWillPop(Answer answer);

    // Asks the scopes of a screen: the outermost scopes on route or inside it, last
    // registered first; true when none refuses (or there is none).
    static void maybePop(QWidget* route, Answer answer);
    // Asks each in turn, the next only when the one before allows; true when none
    // refuses.
    static void askInTurn(QList<Callback> askers, Answer answer);

    // True while the scopes are asked because the window is to close, not because of a
    // back action: a scope that only steps back inside its screen (collapsing a view,
    // closing a selection) lets the window go; one guarding the user's data still asks.
    static bool closingWindow() { return s_closingWindow; }
    // Asks as maybePop does, for the window's close request.
    static void maybeClose(QWidget* route, Answer answer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void registerWithEnclosing();
    // The inner scope to ask: the latest registered while it shows, else another of
    // this scope's inner scopes that shows.
    NestedWillPopScope* shownDescendant() const;
    void askOwn(Answer answer);

    Callback _callback;
    QPointer<NestedWillPopScope> _descendant;
    static inline bool s_closingWindow = false;
};
