#pragma once

#include <memory>
#include <vector>

#include "UI/widgets/common/WindowPage.h"
#include "midi/controllers/HotkeyControl.h"

class MidiController;
class QPushButton;

// "Setup": the hotkey categories of one controller, each opening its setup page. The
// looper and tuner categories are offered only on the models that have them; the list
// follows the model chosen in the device control, connected or not.
class HotkeysMainPage : public WindowPage {
    Q_OBJECT
public:
    explicit HotkeysMainPage(std::shared_ptr<MidiController> controller, QWidget* parent = nullptr);

    struct Entry {
        QString title;
        HotkeyCategory category;
        QPushButton* button;
    };
    const std::vector<Entry>& entries() const { return _entries; }
    // Opens the setup page of a category; returns it.
    WindowPage* openCategory(HotkeyCategory category);

private:
    std::shared_ptr<MidiController> _controller;
    std::vector<Entry> _entries;
};
