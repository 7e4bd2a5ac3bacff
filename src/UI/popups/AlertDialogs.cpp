/*
 * Assembles the standard message, input and option dialogs and the location permission flow out of
 * AppDialog and its relatives. A function creates the dialog, adds its texts, connects its
 * callbacks and then presents it, except for the option dialog, which is handed back before it is
 * presented. None of them waits for an answer, so the callbacks are stored by value and outlive
 * the call that passed them. The location prompt chains a confirm dialog, the permission request
 * and, if needed, the app settings.
 */
#include "UI/popups/AlertDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "UI/popups/AppDialog.h"
#include "UI/popups/LocationPermission.h"
#include "UI/popups/OptionDialog.h"

namespace {

QLabel* messageLabel(AppDialog* dialog, const QString& message) {
    auto* label = new QLabel(message, dialog);
    QFont f = label->font();
    f.setPixelSize(15);
    label->setFont(f);
    label->setWordWrap(true);
    // Plain text keeps a message that contains markup characters from being read as HTML.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dialog->contentLayout()->addWidget(label);
    return label;
}

}  // namespace

AppDialog* AlertDialogs::showConfirmDialog(QWidget* context, const QString& cancelText,
                                           const QString& confirmText, const QString& message,
                                           std::function<void(bool)> onResult, const QString& title,
                                           std::optional<QColor> confirmColor) {
    auto* dialog = new AppDialog(context, title);
    messageLabel(dialog, message);
    QPushButton* cancel = dialog->addButton(cancelText);
    QPushButton* confirm = dialog->addButton(confirmText, confirmColor);
    // Both buttons hold their own copy of onResult, since either may be the one pressed. The inner
    // function captures the callback alone, not the dialog, because it runs once the dialog has
    // closed. An empty callback is allowed: the dialog then just closes.
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog, onResult] {
        dialog->closeThen([onResult] {
            if (onResult) onResult(false);
        });
    });
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog, onResult] {
        dialog->closeThen([onResult] {
            if (onResult) onResult(true);
        });
    });
    // Comes last, so the dialog appears with its buttons already connected.
    dialog->present();
    return dialog;
}

InputDialog* AlertDialogs::showInputDialog(QWidget* context, const QString& fieldLabel,
                                           std::function<void(const QString&)> onConfirm,
                                           const QString& title, const QString& initialText,
                                           const InputOptions& options) {
    // Keyboard, validation and confirm action are set before the dialog is shown; focus and
    // selection come after present(), since showing the dialog would change them again.
    auto* dialog = new InputDialog(context, title, fieldLabel, initialText);
    dialog->setKeyboard(options.keyboardType);
    dialog->setValidation(options.validation, options.validationErrorMessage);
    dialog->setConfirm(options.confirmButton, options.confirmColor, std::move(onConfirm));
    dialog->present();
    dialog->field()->setFocus(Qt::OtherFocusReason);
    // Showing a dialog focuses its field as if tabbed to, which selects the whole text;
    // only selectAll asks for that.
    if (options.selectAll)
        dialog->field()->selectAll();
    else
        dialog->field()->end(false);
    return dialog;
}

AppDialog* AlertDialogs::showInfoDialog(QWidget* context, const QString& message,
                                        const QString& title) {
    auto* dialog = new AppDialog(context, title);
    messageLabel(dialog, message);
    QPushButton* ok = dialog->addButton(QStringLiteral("OK"));
    // There is no answer to report, so nothing is handed over to run after closing.
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog] { dialog->closeThen(nullptr); });
    dialog->present();
    return dialog;
}

OptionDialog* AlertDialogs::showOptionDialog(QWidget* context, const QString& confirmText,
                                             std::optional<QColor> confirmColor,
                                             std::function<void(bool, int)> onConfirm,
                                             const QStringList& options, const QString& title,
                                             int selectedIndex,
                                             std::function<void(int)> onSelectionChanged) {
    // Both callbacks are in place when the dialog is returned, so the caller can present it
    // straight away. Without onSelectionChanged an empty function is passed on.
    auto* dialog = new OptionDialog(context, title, options, selectedIndex);
    dialog->setConfirm(confirmText, confirmColor, std::move(onConfirm));
    dialog->setOnSelectionChanged(std::move(onSelectionChanged));
    return dialog;
}

void AlertDialogs::showLocationPrompt(QWidget* context, bool askDirectly,
                                      std::function<void()> done) {
    // The direct way skips the explanation and goes straight to the request.
    if (askDirectly) {
        askLocation(std::move(done));
        return;
    }
    showConfirmDialog(
        context, QStringLiteral("Keep denying"), QStringLiteral("Grant"),
        QStringLiteral("Please, consider granting location permission. It is required for "
                       "Bluetooth connection to work."),
        [done](bool grant) {
            // The lambda keeps a copy of done because showLocationPrompt() has long returned when
            // the user answers. A refusal ends the flow here, so a caller must not count on done
            // to learn of it.
            if (grant) askLocation(done);
        },
        QStringLiteral("Location is required for Bluetooth"));
}

// done is copied from one callback into the next, since the answers come later, and is checked
// before each call because it may be empty.
void AlertDialogs::askLocation(std::function<void()> done) {
    LocationPermission::instance().request([done](LocationPermission::Answer answer) {
        // Asking again cannot undo a permanent denial, so the user is sent to the app settings
        // instead. The return leaves done to the settings callback; without it done would run at
        // once and then a second time.
        if (answer == LocationPermission::Answer::permanentlyDenied) {
            LocationPermission::instance().openAppSettings([done] {
                if (done) done();
            });
            return;
        }
        if (done) done();
    });
}
