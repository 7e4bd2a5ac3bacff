#pragma once

#include <QColor>
#include <QDialog>
#include <QList>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QHBoxLayout;

// The frame of every dialog of the program: a title, the content, and a row of
// buttons at the bottom right in the order they were added.
//
// A dialog is shown window-modal without blocking (present()), deletes itself when
// closed, and closes only itself: a button closes the dialog it belongs to and then
// runs its action, never "whatever dialog is on top". Escape and the window's close
// request dismiss a dismissible dialog without an answer (the desktop form of a tap
// outside); a dialog that is not dismissible ignores both.
class AppDialog : public QDialog {
    Q_OBJECT
public:
    explicit AppDialog(QWidget* parent, const QString& title = QString());

    QLabel* titleLabel() const { return _title; }
    QVBoxLayout* contentLayout() const { return _content; }

    // Adds a button at the end of the row; a colour of none keeps the theme's text
    // button colour.
    QPushButton* addButton(const QString& text, const std::optional<QColor>& color = std::nullopt);
    const QList<QPushButton*>& buttons() const { return _buttons; }
    // The first button with this text, or nullptr.
    QPushButton* button(const QString& text) const;

    void setDismissible(bool on) { _dismissible = on; }
    bool isDismissible() const { return _dismissible; }

    // Shows the dialog window-modal and returns at once.
    void present();
    // Closes this dialog, then runs then (which may open another dialog).
    void closeThen(std::function<void()> then);

Q_SIGNALS:
    // Closed by Escape or a close request, without an answer.
    void dismissed();

protected:
    void reject() override;

private:
    QLabel* _title;
    QVBoxLayout* _content;
    QHBoxLayout* _buttonRow;
    QList<QPushButton*> _buttons;
    bool _dismissible = true;
};
