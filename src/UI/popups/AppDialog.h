#pragma once

#include <QColor>
#include <QDialog>
#include <QList>
#include <QPointer>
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
// outside); a dialog that is not dismissible ignores both. Enter presses the focused
// button, and no other: no button is a default that Enter presses from elsewhere.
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
    // The colour a button of that colour writes its text in: readable in every state.
    static QColor buttonInk(const std::optional<QColor>& color);
    // The first button with this text, or nullptr.
    QPushButton* button(const QString& text) const;

    void setDismissible(bool on) { _dismissible = on; }
    bool isDismissible() const { return _dismissible; }

    // Shows the dialog window-modal and returns at once, sized to fit the screen, with
    // the focus on its first field (when it has one and has not set it elsewhere).
    // Closed, it gives the keyboard back to its window, on the control that had the focus
    // (or the first one), marked when the dialog was used from the keyboard.
    void present();
    // Takes the size the content asks for, as far as the screen allows (a window left to
    // itself takes at most two thirds of it), and keeps the dialog on the screen.
    virtual void fitToScreen();
    // The room a dialog may take on its screen.
    QSize roomOnScreen() const { return roomFor(this); }
    // The same for any dialog of the program (the desktop's file dialogs among them).
    static QSize roomFor(const QWidget* dialog);
    // Stands in for the screen's room (tests of small screens); none: the screen's own.
    static void overrideRoom(std::optional<QSize> room);
    // The size the dialog takes where the screen has room for it (its content's own
    // size when larger); on a smaller screen it gives way down to its minimum.
    void setPreferredSize(const QSize& size) { _preferred = size; }
    // Closes this dialog, then runs then (which may open another dialog).
    void closeThen(std::function<void()> then);

Q_SIGNALS:
    // Closed by Escape or a close request, without an answer.
    void dismissed();

protected:
    void reject() override;
    // Enter and Return press the focused button, as Space does.
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // The frameless dialog moves with a drag on its background or title.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void giveBackFocus();

    QLabel* _title;
    QVBoxLayout* _content;
    QHBoxLayout* _buttonRow;
    QList<QPushButton*> _buttons;
    bool _dismissible = true;
    std::optional<QPoint> _dragOffset;
    QSize _preferred;
    QPointer<QWidget> _returnFocus;
};
