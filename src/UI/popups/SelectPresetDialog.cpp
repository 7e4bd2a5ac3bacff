#include "UI/popups/SelectPresetDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "UI/pages/presets/PresetList.h"
#include "UI/popups/AppDialog.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"

AppDialog* SelectPresetDialog::buildDialog(QWidget* context, bool showNone,
                                           std::function<void(const Choice&)> onChosen) {
    auto* dialog = new AppDialog(context);
    dialog->setObjectName(QStringLiteral("SelectPresetDialog"));
    dialog->setMinimumSize(400, 480);
    QVBoxLayout* content = dialog->contentLayout();
    content->setContentsMargins(0, 0, 0, 0);

    auto* titleRow = new QHBoxLayout();
    auto* back = new QToolButton(dialog);
    back->setObjectName(QStringLiteral("SelectPresetBack"));
    back->setIcon(MaterialIcons::icon(MaterialIcons::arrowBack, AppColors::white));
    back->setIconSize(QSize(24, 24));
    back->setAutoRaise(true);
    back->setAccessibleName(QStringLiteral("Back"));
    QObject::connect(back, &QToolButton::clicked, dialog, [dialog] { dialog->closeThen(nullptr); });
    titleRow->addWidget(back);
    auto* title = new QLabel(QStringLiteral("Select preset"), dialog);
    QFont tf = title->font();
    tf.setPixelSize(20);
    tf.setBold(true);
    title->setFont(tf);
    titleRow->addWidget(title, 1);
    content->addLayout(titleRow);
    content->addSpacing(20);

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
        QObject::connect(none, &QPushButton::clicked, dialog, [choose] {
            choose(Choice{true, nullptr});
        });
        content->addWidget(none);
    }
    PresetList::Options options;
    options.simplified = true;
    options.onTap = [choose](const PresetList::PresetRef& preset) {
        choose(Choice{false, preset});
    };
    auto* list = new PresetList(options, dialog);
    content->addWidget(list, 1);
    content->addSpacing(20);
    dialog->present();
    return dialog;
}
