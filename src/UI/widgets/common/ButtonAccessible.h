#pragma once

#include <QAccessibleWidget>
#include <functional>

// Widgets painted by the program that act as buttons (effect slots, settings rows) are
// announced as buttons: their name, a press action, and, where they have one, their
// selected or checked state.
class ButtonAccessible : public QAccessibleWidget {
public:
    struct Behaviour {
        // What the press action does.
        std::function<void(QWidget*)> press;
        // Whether the button is the selected one of its group; none: not selectable.
        std::function<bool(const QWidget*)> selected;
        // Whether the button is checked; none: not checkable.
        std::function<bool(const QWidget*)> checked;
    };

    ButtonAccessible(QWidget* widget, const Behaviour& behaviour);

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

    // Gives the widgets of className (their metaObject's class name) this interface.
    static void install(const char* className, Behaviour behaviour);

private:
    Behaviour _behaviour;
};
