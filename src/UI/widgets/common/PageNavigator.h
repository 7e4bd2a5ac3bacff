#pragma once

#include <QList>
#include <QPointer>
#include <QStackedWidget>
#include <QString>

#include "UI/widgets/common/NestedWillPopScope.h"

class WindowPage;

// The one way pages open and close: a stack of pages, each under a bar with a back arrow
// and its title (WindowPage). A navigator is nested in a tab (its root page at the
// bottom, the pages shown in its place) or lies over the whole window (one per window,
// made on first use; its pages cover the window and follow its size). The back arrow,
// the Escape and Go Back keys and quitting all ask a page's leave guards
// (NestedWillPopScope inside it) the same way before it goes; a page that goes is
// deleted, which ends whatever it was subscribed to.
//
// A page over the window covers what lies under it: the keyboard stays on the page on top
// (Tab goes round its own controls, and no control under it takes the focus), and when a
// page closes the focus goes back to the control that opened it.
class PageNavigator : public QStackedWidget {
    Q_OBJECT
public:
    using Answer = NestedWillPopScope::Answer;

    // Pages nested in a tab, above root.
    explicit PageNavigator(QWidget* root, QWidget* parent = nullptr);
    ~PageNavigator() override;
    // The navigator over the whole window of context, made on first use; null without
    // a context.
    static PageNavigator* overWindow(QWidget* context);
    // The navigator that holds widget (or one of its ancestors), or null.
    static PageNavigator* of(const QWidget* widget);

    // Opens page on top; the navigator takes it.
    void open(WindowPage* page);
    // Opens page on top under a bar with title (empty: the back arrow alone); returns page.
    QWidget* push(QWidget* page, const QString& title);
    // Titled by the page's windowTitle().
    QWidget* push(QWidget* page);

    // What the back arrow does: asks the top page's guards, then closes it when they allow.
    void back();
    void back(WindowPage* page);
    // Closes the top page without asking.
    void pop();
    // Closes page without asking.
    void close(WindowPage* page);
    // Closes every page, the top one first, asking each page's guards; done(false) at the
    // first refusal, which keeps that page and those below it.
    void closeAll(Answer done);

    // The page shown on top, or nullptr when none is open (only the root shows).
    QWidget* topPage() const;
    QWidget* current() const { return topPage(); }
    // The open pages, the bottom one first.
    QList<QWidget*> stack() const;
    int depth() const { return int(stack().size()); }
    QWidget* root() const { return _root; }

    // The navigators of window with open pages that the user sees, the one over the window
    // first: where the back key goes and what quitting closes.
    static QList<PageNavigator*> shownIn(QWidget* window);
    // Closes the pages of every navigator of window the user sees, top first, asking
    // each page's guards.
    static void closeAllIn(QWidget* window, Answer done);
    // Whether widget lies in a page over window.
    static bool isOverWindowPage(QWidget* window, const QWidget* widget);

    // The leave guard of a page: asked before the page goes, answer(false) keeps it.
    static void addLeaveGuard(QWidget* page, NestedWillPopScope::Callback guard);

    // Whether widget lies under a page opened over its window: it takes no focus.
    static bool isCovered(const QWidget* widget);

Q_SIGNALS:
    void pagesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct OverWindow {};
    PageNavigator(QWidget* window, OverWindow);
    friend class WindowPage;
    struct Entry {
        QPointer<WindowPage> frame;
        QPointer<QWidget> page;
        // The control that had the focus when the page opened: it has it again after.
        QPointer<QWidget> opener;
        bool asking = false;
    };
    void place(WindowPage* page, QWidget* content);
    void placeOverWindow(WindowPage* page) const;
    void placeOverWindow();
    Entry* entryOf(const WindowPage* frame);
    void forget(const QObject* frame);
    WindowPage* topFrame() const;
    bool covers(const QWidget* widget) const;
    // Tab and Shift+Tab on the page on top: round its own controls. False for any other
    // page (the toolkit's own round).
    bool moveFocus(WindowPage* page, bool next);
    // A control under the page on top was given the focus: the page takes it back.
    void keepFocusOnTop(QWidget* old, QWidget* now);
    // After page closed: the focus goes back to the control that opened it, or to the
    // first control of what shows now.
    void giveFocusBack(QWidget* opener, WindowPage* top);

    QWidget* _root = nullptr;
    const bool _overWindow = false;
    QList<Entry> _pages;
    bool _redirecting = false;
};
