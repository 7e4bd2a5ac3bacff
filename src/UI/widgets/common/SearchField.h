#pragma once

#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

// A search text field shown as a list row: a magnifier, a borderless one-line field
// that takes the keyboard focus when shown, and a close button (white cross) that
// clears the text and then calls onClose.
class SearchField : public QWidget {
    Q_OBJECT
public:
    // controller: the field the owner keeps its search text in; the search field shows
    // it (and takes it as a child). onClose: called after the close button cleared it.
    SearchField(QLineEdit* controller, std::function<void()> onClose, QWidget* parent = nullptr);

    QLineEdit* controller() const { return _field; }
    QToolButton* closeButton() const { return _close; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* _field;
    QToolButton* _close;
    std::function<void()> _onClose;
};
