#pragma once

#include <QList>
#include <QPointer>
#include <QStackedWidget>
#include <QString>

class QLabel;
class QToolButton;

// A stack of pages inside one tab: the root page at the bottom, each pushed page shown
// above the others under a bar with a back arrow and the page's title. The back arrow
// asks the page's leave guards (NestedWillPopScope) before the page goes; a page that
// leaves is deleted, which ends whatever it was subscribed to.
class PageNavigator : public QStackedWidget {
    Q_OBJECT
public:
    explicit PageNavigator(QWidget* root, QWidget* parent = nullptr);

    // Takes the page; an empty title shows the back arrow alone.
    QWidget* push(QWidget* page, const QString& title);
    // Takes the page, titled by its windowTitle().
    QWidget* push(QWidget* page) { return push(page, page->windowTitle()); }
    // What the back arrow does: asks the top page, then pops it when it may leave.
    void back();
    // Removes the top page without asking.
    void pop();

    QWidget* root() const { return _root; }
    // The top pushed page, or nullptr when only the root shows.
    QWidget* topPage() const;
    int depth() const { return int(_pages.size()); }
    // The navigator that holds widget, or nullptr.
    static PageNavigator* of(const QWidget* widget);

Q_SIGNALS:
    void pagesChanged();

private:
    QWidget* _root;
    struct Entry {
        QPointer<QWidget> frame;
        QPointer<QWidget> page;
    };
    QList<Entry> _pages;
    bool _asking = false;
};
