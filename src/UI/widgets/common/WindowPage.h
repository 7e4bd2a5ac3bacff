#pragma once

#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

// A full page opened over the whole window of the screen that opens it (above the main
// screen and its tabs): a bar with a back arrow and the title, and the page's body below.
// The back arrow asks the page's leave guards (NestedWillPopScope inside it), then closes
// the page and shows what was under it again.
class WindowPage : public QWidget {
    Q_OBJECT
public:
    WindowPage(const QString& title, QWidget* parent = nullptr);

    // Shows page over the whole window of context; the page deletes itself when closed.
    static void open(QWidget* context, WindowPage* page);
    // What the back arrow does: asks the leave guards, then closes when they allow it.
    void back();
    // Closes the page without asking.
    void closePage();

    QString title() const;
    QToolButton* backButton() const { return _back; }

Q_SIGNALS:
    void closed();

protected:
    QVBoxLayout* body() const { return _body; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* _title;
    QToolButton* _back;
    QVBoxLayout* _body;
    bool _closing = false;
    bool _asking = false;
};
