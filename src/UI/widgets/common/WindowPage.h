#pragma once

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class PageNavigator;
class QToolButton;
class QVBoxLayout;

// A page of the window: a bar with a back arrow and the title, and the page's body below.
// Pages come and go only through a PageNavigator, over the whole window or nested in a
// tab; the back arrow asks the page's leave guards through it, and a page that goes is
// deleted.
class WindowPage : public QWidget {
    Q_OBJECT
public:
    WindowPage(const QString& title, QWidget* parent = nullptr);
    ~WindowPage() override;

    // Shows page over the whole window of context; the page deletes itself when closed.
    static void open(QWidget* context, WindowPage* page);
    // What the back arrow does: asks the leave guards, then closes when they allow it.
    void back();
    // Closes the page without asking.
    void closePage();

    QString title() const;
    QToolButton* backButton() const { return _back; }
    // The navigator that shows the page, or null before it opens.
    PageNavigator* navigator() const;

Q_SIGNALS:
    void closed();

protected:
    QVBoxLayout* body() const { return _body; }
    // Puts widget at the end of the bar, after the title (a page's own action).
    void addBarWidget(QWidget* widget);
    void paintEvent(QPaintEvent* event) override;
    // Over the window, Tab goes round the page's own controls.
    bool focusNextPrevChild(bool next) override;

private:
    friend class PageNavigator;
    // A page nested in a tab has the tab's lower bar and shows the tab's background.
    void setNested(bool nested);

    QWidget* _bar;
    QHBoxLayout* _barRow;
    QLabel* _title;
    QToolButton* _back;
    QVBoxLayout* _body;
    QPointer<PageNavigator> _navigator;
    bool _nested = false;
};
