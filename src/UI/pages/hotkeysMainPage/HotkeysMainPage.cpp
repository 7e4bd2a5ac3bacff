/*
 * Builds one button for each hotkey category offered on the current model and opens the category's
 * page on a press. The table in the constructor drives the list: its order is the order on screen,
 * and a row that is not shown gets neither a button nor an entry. A press goes through
 * openCategory(), which other code can call as well.
 */
#include "UI/pages/hotkeysMainPage/HotkeysMainPage.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "UI/pages/hotkeysSetup/HotkeysSetup.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/features/Looper.h"
#include "bluetooth/devices/features/Tuner.h"
#include "midi/controllers/MidiController.h"

HotkeysMainPage::HotkeysMainPage(std::shared_ptr<MidiController> controller, QWidget* parent)
    : WindowPage(QStringLiteral("Setup"), parent), _controller(std::move(controller)) {
    NuxDevice& device = NuxDeviceControl::instance().device();
    // A model has a looper if its object also implements Looper. This is asked once, so the list
    // does not change while the page lives.
    const bool looper = dynamic_cast<Looper*>(&device) != nullptr;
    // The tuner category belongs to the models with a tuner, whatever their firmware.
    const bool tuner = dynamic_cast<Tuner*>(&device) != nullptr;
    const struct {
        const char* title;
        HotkeyCategory category;
        bool shown;
    } entries[] = {
        {"Channel/Preset Hotkeys", HotkeyCategory::Channels, true},
        {"Effect Hotkeys", HotkeyCategory::EffectSlots, true},
        {"Parameter Hotkeys", HotkeyCategory::EffectParameters, true},
        {"Drums Hotkeys", HotkeyCategory::Drums, true},
        {"Looper Hotkeys", HotkeyCategory::Looper, looper},
        {"JamTracks Hotkeys", HotkeyCategory::JamTracks, true},
        {"Misc Hotkeys", HotkeyCategory::Misc, tuner},
    };
    auto* list = new QVBoxLayout();
    list->setContentsMargins(0, 8, 0, 8);
    list->setSpacing(0);
    for (const auto& e : entries) {
        if (!e.shown) continue;
        auto* button = new QPushButton(QString::fromLatin1(e.title), this);
        button->setMinimumHeight(52);
        button->setFocusPolicy(Qt::StrongFocus);
        // Moves the arrow icon from the left of the text to its right.
        button->setLayoutDirection(Qt::RightToLeft);
        button->setIcon(MaterialIcons::icon(MaterialIcons::keyboardArrowRight, AppColors::white));
        button->setIconSize(QSize(24, 24));
        button->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; padding: 0 16px; border: none;"
                           " background: transparent; font-size: 16px; }"
                           "QPushButton:hover { background: %1; }")
                .arg(AppColors::grey800.name()));
        // Copied out because the table is local to the constructor: a reference to e would dangle
        // by the time of a click.
        const HotkeyCategory category = e.category;
        connect(button, &QPushButton::clicked, this, [this, category] { openCategory(category); });
        list->addWidget(button);
        _entries.push_back({button->text(), category, button});
    }
    list->addStretch(1);
    body()->addLayout(list);
}

// Makes a new page at each call, for the same controller, and opens it from this one.
WindowPage* HotkeysMainPage::openCategory(HotkeyCategory category) {
    auto* page = new HotkeysSetup(_controller, category);
    WindowPage::open(this, page);
    return page;
}
