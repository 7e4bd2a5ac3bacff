#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "UI/popups/InputDialog.h"

class AppDialog;
class OptionDialog;
class QWidget;

// The program's standard dialogs. Each shows at once (window-modal, not blocking),
// answers through its callback after it has closed itself, and returns the dialog so
// a caller can close it (or find it in a test); it deletes itself when closed.
// Escape or a close request dismisses a dialog without calling back.
//
// context: a widget of the window the dialog belongs to; the dialog goes away with it.
class AlertDialogs {
public:
    // Cancel first, then confirm; a colour of none is the theme's text colour.
    static AppDialog* showConfirmDialog(QWidget* context, const QString& cancelText,
                                        const QString& confirmText, const QString& message,
                                        std::function<void(bool)> onResult, const QString& title,
                                        std::optional<QColor> confirmColor = std::nullopt);

    struct InputOptions {
        QString confirmButton = QStringLiteral("OK");
        std::optional<QColor> confirmColor;
        InputDialog::Keyboard keyboardType = InputDialog::Keyboard::text;
        bool selectAll = false;
        // Gives true when the text is acceptable; checked after the empty-text test.
        std::function<bool(const QString&)> validation;
        QString validationErrorMessage;
    };
    // An empty text is always refused with "Please enter name".
    static InputDialog* showInputDialog(QWidget* context, const QString& fieldLabel,
                                        std::function<void(const QString&)> onConfirm,
                                        const QString& title, const QString& initialText,
                                        const InputOptions& options);
    static InputDialog* showInputDialog(QWidget* context, const QString& fieldLabel,
                                        std::function<void(const QString&)> onConfirm,
                                        const QString& title, const QString& initialText) {
        return showInputDialog(context, fieldLabel, std::move(onConfirm), title, initialText,
                               InputOptions());
    }

    static AppDialog* showInfoDialog(QWidget* context, const QString& message,
                                     const QString& title);

    // Builds the option dialog without showing it: the caller decides whether Escape
    // dismisses it (setDismissible) and shows it with present(). Cancel answers
    // (false, 0), confirm (true, selected index).
    static OptionDialog* showOptionDialog(QWidget* context, const QString& confirmText,
                                          std::optional<QColor> confirmColor,
                                          std::function<void(bool, int)> onConfirm,
                                          const QStringList& options, const QString& title,
                                          int selectedIndex,
                                          std::function<void(int)> onSelectionChanged = nullptr);

    // Asks for the location permission, directly or after explaining why; done runs
    // after a request (granted or not), never after "Keep denying".
    static void showLocationPrompt(QWidget* context, bool askDirectly, std::function<void()> done);

private:
    static void askLocation(std::function<void()> done);
};
