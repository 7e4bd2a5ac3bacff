#pragma once

#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

// A full page of the remote-control screens, opened over the window of the screen that
// opens it: a bar with a back arrow and the title, and the page's body below. The back
// arrow closes the page and shows what was under it again.
class RemotePage : public QWidget {
    Q_OBJECT
public:
    RemotePage(const QString& title, QWidget* parent = nullptr);

    // Shows page over the whole window of context; the page deletes itself when closed.
    static void open(QWidget* context, RemotePage* page);
    // Closes the page (as its back arrow does).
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
};
