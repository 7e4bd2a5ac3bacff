/*
 * Puts a back row, an optional "None" button and a simplified preset list into a dialog, and shows
 * it before returning it. Both ways of picking end in the same local function, which closes the
 * dialog and passes the Choice to the caller's callback through closeThen.
 */
#include "UI/popups/SelectPresetDialog.h"

#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "UI/pages/presets/PresetList.h"
#include "UI/popups/AppDialog.h"
#include "UI/popups/BackTitleRow.h"

AppDialog* SelectPresetDialog::buildDialog(QWidget* context, bool showNone,
                                           std::function<void(const Choice&)> onChosen) {
    auto* dialog = new AppDialog(context);
    dialog->setObjectName(QStringLiteral("SelectPresetDialog"));
    // A list of presets wants room, but a small screen gets a dialog that fits it.
    dialog->setPreferredSize(QSize(400, 480));
    dialog->setMinimumSize(300, 240);
    QVBoxLayout* content = dialog->contentLayout();
    content->setContentsMargins(0, 0, 0, 0);

    addBackTitleRow(dialog, QStringLiteral("Select preset"))
        ->setObjectName(QStringLiteral("SelectPresetBack"));
    content->addSpacing(20);

    // This function returns before the user picks, so the callback and the dialog pointer are
    // captured by value.
    auto choose = [dialog, onChosen](Choice choice) {
        dialog->closeThen([onChosen, choice] {
            if (onChosen) onChosen(choice);
        });
    };
    if (showNone) {
        auto* none = new QPushButton(QStringLiteral("None"), dialog);
        none->setObjectName(QStringLiteral("SelectPresetNone"));
        none->setFlat(true);
        none->setMinimumHeight(48);
        // With the dialog as context object, the connection ends when the dialog is destroyed.
        QObject::connect(none, &QPushButton::clicked, dialog, [choose] {
            choose(Choice{true, nullptr});
        });
        content->addWidget(none);
    }
    PresetList::Options options;
    options.simplified = true;
    options.onTap = [choose](const PresetList::PresetRef& preset) {
        // Choice holds a shared pointer, so the preset stays alive even if the list is gone when
        // the callback runs.
        choose(Choice{false, preset});
    };
    auto* list = new PresetList(options, dialog);
    content->addWidget(list, 1);
    content->addSpacing(20);
    dialog->present();
    return dialog;
}
